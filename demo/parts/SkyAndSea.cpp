/*
 * Builds the sky, cloud and sea branches of a scene and feeds their shaders. The order of calls
 * matters: setupBlocks makes the two uniform rings, build hands those rings to the block nodes it
 * hangs in the tree, and update or its two halves then write the models' state into the same
 * rings. The nodes are left alone after the build; new values reach them through the shared
 * buffers. Setup steps report failure by returning false.
 */
#include "parts/SkyAndSea.h"

#include "core/Log.h"
#include "effects/SeaModel.h"
#include "effects/WaterMesh.h"
#include "parts/PartStates.h"
#include "parts/SkyFollowCamera.h"
#include "scenegraph/Group.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SimpleModel.h"
#include "scenegraph/UniformBlockNode.h"

using namespace SceneBuilding;
using namespace PartStates;

namespace {

constexpr const char* kAtmosphereBlock = "AtmosphereModel";
constexpr const char* kWaterBlock = "GerstnerWaveModel";
// The sea without the shadow map, for the pieces that lie clear of it.
constexpr const char* kPlainSeaProgram = "waterisland/water";

} // namespace

// Both models exist from construction, so atmosphere() and water() can be dereferenced at once;
// the rings are made only in setupBlocks.
SkyAndSea::SkyAndSea() : m_atmosphere(new AtmosphereModel()), m_water(new WaterModel()) {}

bool SkyAndSea::setParameters(const AtmosphereRecord& atmosphere, const WaterRecord& water)
{
    // Both records are tested before either model is touched, so a bad water record cannot leave a
    // new sky over an old sea.
    if (atmosphere.fault() || !water.fault().empty())
        return false;
    return m_atmosphere->setParameters(atmosphere) && m_water->setWaves(water);
}

bool SkyAndSea::hasBothBlocks(const char* part, const Program& sea)
{
    for (const char* block : {kAtmosphereBlock, kWaterBlock})
        if (!sea.haveUniformBlock(block)) {
            Log::instance().writeFormatted("%s: program %s has no block %s", part, sea.getName().c_str(), block);
            return false;
        }
    // With one shared binding point, the buffer bound second would replace the first and both
    // blocks would read the same data.
    if (sea.getUniformBlock(kAtmosphereBlock).index == sea.getUniformBlock(kWaterBlock).index) {
        Log::instance().writeFormatted("%s: program %s binds its two blocks at one point", part,
                                       sea.getName().c_str());
        return false;
    }
    return true;
}

bool SkyAndSea::setupBlocks(const char* part, const RefPtr<Program>& sea)
{
    // Comes first because the code below looks both blocks up without asking whether they exist.
    if (!hasBothBlocks(part, *sea))
        return false;
    if (!m_atmosphere->setupUniformBlockIndicies(sea) || !m_water->setupUniformBlockIndicies(sea))
        return false;
    // The sizes come from the sea program, yet the sky, cloud and plain sea programs read the same
    // atmosphere ring, so their block has to keep the same layout.
    m_atmosphereBuffer = makeUniformRing(sea->getUniformBlock(kAtmosphereBlock).dataSize);
    m_waterBuffer = makeUniformRing(sea->getUniformBlock(kWaterBlock).dataSize);
    return true;
}

int SkyAndSea::atmosphereBinding(const Program& program) const
{
    // -1 stands for a program without the block; build tests for it before it uses the number as a
    // binding.
    return program.haveUniformBlock(kAtmosphereBlock) ? program.getUniformBlock(kAtmosphereBlock).index : -1;
}

bool SkyAndSea::build(ResourceCheck& need, const ForwardScene* part, const RefPtr<Program>& sea,
                      RefPtr<Node>& branch)
{
    RefPtr<Program> sky = need.program("skydome");
    RefPtr<Program> clouds = need.program("clouds");
    RefPtr<Mesh> dome = need.mesh("skydome-1.rmsh");
    RefPtr<Mesh> cloudLayer = need.mesh("clouds-1.rmsh");
    RefPtr<Mesh> seaMesh = radialWaterMesh();
    // Tested after all the lookups, so one run logs every missing resource. A failure the caller
    // had already recorded in the check also stops the build here.
    if (!need.ok() || !seaMesh)
        return false;
    for (const RefPtr<Program>& program : {sky, clouds})
        if (atmosphereBinding(*program) < 0) {
            Log::instance().writeFormatted("%s: program %s has no block %s", need.part(),
                                           program->getName().c_str(), kAtmosphereBlock);
            return false;
        }

    RefPtr<Node> domeModel = new SimpleModel(dome, true, -1);
    domeModel->setFlags(Transform::T_TRANSLATION | Transform::T_SCALE);
    domeModel->setScale(Vec3(10.0f, 10.0f, 10.0f));
    domeModel->addController(new SkyFollowCamera(part));
    RefPtr<Node> skyNode = new ProgramNode(sky, false);
    // Chained nodes nest, so the program, its block and the depth state all enclose the model that
    // is drawn under them.
    if (!chain(skyNode, {new UniformBlockNode(atmosphereBinding(*sky), m_atmosphereBuffer),
                         new DepthStencilStateNode(behindEverything()), domeModel}))
        return false;

    RefPtr<Node> cloudModel = new SimpleModel(cloudLayer, true, -1);
    cloudModel->setFlags(Transform::T_TRANSLATION);
    cloudModel->addController(new SkyFollowCamera(part));
    RefPtr<Node> cloudNode = new ProgramNode(clouds, false);
    if (!chain(cloudNode, {new UniformBlockNode(atmosphereBinding(*clouds), m_atmosphereBuffer),
                           new BlendDepthStencilStateNode(behindEverything(),
                                                          blending(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA)),
                           samplers(need, clouds, {{"clouds", "cloud_depth.png"}, {"noise", "perlin_noise_seamless.jpg"}}),
                           cloudModel}))
        return false;

    // The pieces of the sea clear of the shadow map are drawn without it (see SeaModel).
    RefPtr<Program> plainSea = need.program(kPlainSeaProgram);
    // The order of the tests matters: plainSea is dereferenced only once the check says it was
    // found.
    if (!need.ok() || !hasBothBlocks(need.part(), *plainSea))
        return false;
    // The rings are shared but the binding points are looked up per program, since the two sea
    // programs may number their blocks differently.
    auto seaBlocks = [this](const Program& program) {
        RefPtr<MultipleUniformBlockNode> blocks = new MultipleUniformBlockNode();
        blocks->addUniformBlock(m_waterBuffer, program.getUniformBlock(kWaterBlock).index);
        blocks->addUniformBlock(m_atmosphereBuffer, program.getUniformBlock(kAtmosphereBlock).index);
        return blocks;
    };
    RefPtr<Node> seaNode = new ProgramNode(sea, false);
    // The sampler set fails on an unknown texture, so shadow_depth must be findable by name before
    // build is called.
    if (!chain(seaNode, {seaBlocks(*sea),
                         samplers(need, sea,
                                  {{"diffuse", "water_color.jpg"},
                                   {"specular", "water_spec.jpg"},
                                   {"bumpmap", "water_dot3.jpg"},
                                   {"foam", "foam.jpg"},
                                   {"cracks", "cracks.jpg"},
                                   {"env", "mountains-256.dds"},
                                   {"depth", "shadow_depth"}}),
                         radialSeaModel(seaMesh, SeaModel::ShadowMapSide::TOUCHING)}))
        return false;
    RefPtr<Node> plainSeaNode = new ProgramNode(plainSea, false);
    // The same mesh without the cracks and depth samplers. A sampler the program lacks would make
    // samplers() return null and fail the build.
    if (!chain(plainSeaNode, {seaBlocks(*plainSea),
                              samplers(need, plainSea,
                                       {{"diffuse", "water_color.jpg"},
                                        {"specular", "water_spec.jpg"},
                                        {"bumpmap", "water_dot3.jpg"},
                                        {"foam", "foam.jpg"},
                                        {"env", "mountains-256.dds"}}),
                              radialSeaModel(seaMesh, SeaModel::ShadowMapSide::CLEAR)}))
        return false;

    // Assigned only when every piece is built, so the caller's pointer is untouched on failure.
    // The clouds come after the dome because they blend over it.
    branch = new Group();
    for (const RefPtr<Node>& child : {seaNode, plainSeaNode, skyNode, cloudNode})
        append(branch, child);
    return true;
}

void SkyAndSea::update(float timeOfDay, const Vec3& eye, float waveTime)
{
    updateSky(timeOfDay, eye);
    updateWaves(waveTime);
}

void SkyAndSea::updateWaves(float waveTime)
{
    m_water->setupUniformBlock(m_waterBuffer, waveTime);
}

void SkyAndSea::updateSky(float timeOfDay, const Vec3& eye)
{
    // The hour and the eye go in before the block is written; set afterwards, they would show only
    // at the next write.
    m_atmosphere->setTimeOfDay(timeOfDay);
    m_atmosphere->setEyePosition(eye);
    m_atmosphere->setupUniformBlock(m_atmosphereBuffer);
}
