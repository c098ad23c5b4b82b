/*
 * Runs one part of a show: it builds a node tree from a scene file and a parameter file, then
 * poses and draws it each frame. createScene() makes the objects that readParameters() fills
 * before buildTree() hangs the branches under one root. Each frame, onUpdate() chooses the camera
 * and evaluates curves, and onDraw() renders the shadow map, then the scene, then the composite.
 * The passes share m_camera, so whichever one changes it decides what the next one sees until it
 * is set back. The envelopes must have been read before the first onUpdate(), which uses them
 * without a test.
 */
#include "parts/Vondrel.h"

#include "showformats/ParameterFile.h"
#include "parts/SceneBuilding.h"
#include "parts/TechIsland.h"
#include "parts/VondrelSceneShape.h"

#include "core/DataFolder.h"
#include "core/Log.h"
#include "effects/DrawableParticleSystem.h"
#include "io/FramebufferLibrary.h"
#include "io/TextureLibrary.h"
#include "rend/Device.h"
#include "rend/StandardMatrix.h"
#include "scene/CameraController.h"
#include "scene/RotationController.h"
#include "scenegraph/Group.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SimpleModel.h"
#include "scenegraph/SubModel.h"
#include "scenegraph/UniformBlockNode.h"

#include <cmath>

using namespace SceneBuilding;

namespace {

// Serves both as the parameter file's name and as the label given to the resource checks.
constexpr const char* kPartName = "Vondrel";
constexpr const char* kSceneFile = "data/scenes/vondrel.lws";
constexpr const char* kAtmosphereBlock = "AtmosphereModel";
// Must equal the number of entries in the slots table in readParameters(), which pairs the file's
// envelopes with members by position.
constexpr int kEnvelopeCount = 15;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
// The shadow camera's frustum: the shaders' depth lookups are made for this range.
constexpr float kShadowFov = 45.0f;
constexpr float kShadowNear = 1.0f;
constexpr float kShadowFar = 256.0f;

// Usual transparency for colour: with a source alpha of 0.25 the result is a quarter source and
// three quarters target. Both alpha factors are zero, so neither side's alpha contributes to the
// alpha result.
BlendState alphaBlending()
{
    BlendState state;
    state.enabled = true;
    state.op = BLEND_OP_ADD;
    state.srcColor = BLEND_SRC_ALPHA;
    state.dstColor = BLEND_ONE_MINUS_SRC_ALPHA;
    state.srcAlpha = state.dstAlpha = BLEND_ZERO;
    state.targetMask = 1;
    return state;
}

// Reads three neighbouring channels as a vector: first = 0 takes channels 0, 1 and 2, first = 6
// takes 6, 7 and 8. No channel is tested for null here, so callers may only ask for those
// VondrelSceneShape::check() has required of the item.
Vec3 channelsAt(const LightwaveItem& item, int first, float time)
{
    return Vec3(item.channels[first]->evaluate(time), item.channels[first + 1]->evaluate(time),
                item.channels[first + 2]->evaluate(time));
}

// A null node passes straight through, so the result of a call that can fail may be wrapped
// without a test in between.
RefPtr<Node> withMask(RefPtr<Node> node, uint32_t mask)
{
    if (node)
        node->setMask(mask);
    return node;
}

} // namespace

Vondrel::~Vondrel() = default;

size_t Vondrel::cameraIndex(float selection, size_t cameraCount)
{
    // The 0 returned for an empty list is no valid index; a caller has to know that it has cameras
    // before using it.
    if (cameraCount == 0)
        return 0;
    const size_t last = cameraCount - 1;
    // With four cameras, 2.9 gives 2, while 4.0 and -0.5 both give 3. Values that are not finite
    // have to leave here, because converting them to an integer further down would be undefined.
    if (!std::isfinite(selection) || selection < 0.0f)
        return last;
    const double whole = std::floor(static_cast<double>(selection));
    // The range is tested in floating point before the cast, since a value too large for size_t
    // must not be converted.
    return whole >= static_cast<double>(cameraCount) ? last : static_cast<size_t>(whole);
}

Mat4 Vondrel::shadowTextureMatrix(const Mat4& projection, const Mat4& view)
{
    // Halving and then adding a half takes clip coordinates from -1..1 to 0..1: -1 becomes 0, 0
    // becomes 0.5 and 1 stays 1. The offset sits in the fourth column, so it is multiplied by w
    // and still comes out as a half after the division by w.
    Mat4 bias = Mat4::scaling(Vec3(0.5f, 0.5f, 0.5f));
    bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
    return bias * projection * view;
}

// The order matters: the blit engine and the sky and sea must exist before readParameters() writes
// into them, and the scene items must be loaded and checked before buildTree() indexes them. Any
// failure returns null.
RefPtr<Scene> Vondrel::createScene()
{
    m_sceneFile = new LightwaveSceneLoader();
    // Set ahead of load(), so the tempo is already in place while the file is read.
    m_sceneFile->m_tempo = 160.0f;
    // The shape check runs only on a file that loaded. Everything later that addresses items by
    // fixed position or dereferences their channels relies on it.
    if (!m_sceneFile->load(DataFolder::file(kSceneFile)) || !VondrelSceneShape::check(m_sceneFile->m_items, kSceneFile)) {
        m_sceneFile = nullptr;
        return nullptr;
    }

    m_fbo = FramebufferLibrary::instance().find("backbuffer");
    m_shadowTarget = FramebufferLibrary::instance().find("shadow");
    if (!m_fbo || !m_shadowTarget) {
        Log::instance().writeLine("Vondrel: missing framebuffer backbuffer or shadow");
        return nullptr;
    }
    m_blitEngine = new BlitEngine();
    if (!m_blitEngine->initiate("color_map5.png"))
        return nullptr;
    m_skyAndSea = new SkyAndSea();
    if (!readParameters())
        return nullptr;

    RefPtr<Node> root = buildTree();
    // The items are used only while the tree is built, so the loader is released before the result
    // is examined, on success and failure alike.
    m_sceneFile = nullptr;
    if (!root)
        return nullptr;
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}

// Rereads the parameter file alone; the node tree and the scene items are not built again.
bool Vondrel::reload()
{
    // The records land in objects the scene built: nothing to read into before that.
    return getScene() && readParameters();
}

bool Vondrel::readParameters()
{
    // The whole file first, then the part: a file that fails half way changes nothing.
    ParameterFile file;
    CompositeRecord composite;
    AtmosphereRecord atmosphere;
    WaterRecord water;
    std::vector<RefPtr<Envelope>> envelopes;
    if (!file.open(kPartName))
        return false;
    const std::string& name = file.getFileName();
    // The readers share one stream, so their order is the file's layout: composite settings,
    // atmosphere, waves, then the envelopes. The && chain stops at the first failure, so no reader
    // starts from a position its predecessor did not reach.
    if (!BlitEngine::readSettings(file.stream(), name, composite) ||
        !AtmosphereModel::readParameters(file.stream(), name, atmosphere) ||
        !WaterModel::readWaves(file.stream(), name, water) || !file.readEnvelopes(kEnvelopeCount, envelopes) ||
        !file.close())
        return false;
    // The depth-of-field blur always runs two passes, whatever the file says.
    composite.passes[CompositeRecord::EFFECT_BLUR] = 2;
    // Both records are handed over before any envelope is replaced, so a refusal here leaves the
    // old curves in use.
    if (!m_blitEngine->setSettings(composite) || !m_skyAndSea->setParameters(atmosphere, water))
        return false;
    // The order is that of the envelopes in the file, not of the members in the class: entry 0 is
    // the time of day, entry 7 distort Z ahead of distort Y, entry 9 gamma Y ahead of gamma X.
    // Swapping two entries would silently feed a curve to the wrong effect.
    RefPtr<Envelope>* slots[kEnvelopeCount] = {&m_timeOfDay, &m_cameraSelect, &m_cameraFov, &m_dofX,
                                               &m_dofY,      &m_dofZ,         &m_lutFade,   &m_distortZ,
                                               &m_distortY,  &m_gammaY,       &m_gammaX,    &m_damage,
                                               &m_creditsPhase, &m_timeOffset, &m_noiseAmount};
    for (int i = 0; i < kEnvelopeCount; ++i)
        ParameterFile::take(*slots[i], envelopes[static_cast<size_t>(i)]);
    return true;
}

// Finds the programs, links the cameras, then builds the four branches and appends them to the
// root in drawing order. Returns null if a branch fails. m_sceneFile must still be loaded.
RefPtr<Node> Vondrel::buildTree()
{
    // Several lookups are made through the check and ok() is asked once after them, so the results
    // must not be used before that test.
    ResourceCheck need(kPartName);
    RefPtr<Program> sea = need.program("awakening/water");
    m_cloudsProgram = need.program("clouds");
    m_techProgram = need.program("chargeandblast/tech");
    if (!need.ok() || !m_skyAndSea->setupBlocks(kPartName, sea))
        return nullptr;
    m_seaProgram = sea;

    RefPtr<Node> root = new Group();
    root->setMask(kAllBits);

    // The last four items are the cameras, linked after the root in file order. An item
    // with a target still gives a plain camera: nothing here could name what it aims at.
    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    RefPtr<Node> previous = root;
    // Counted from the end of the list: with 21 items the cameras are 17 to 20, with 25 they are
    // 21 to 24, and the items between the fixed ones and the cameras are ignored.
    for (size_t i = static_cast<size_t>(VondrelSceneShape::firstCamera(items)); i < items.size(); ++i) {
        // The 45 degrees only hold until the camera is selected, when onUpdate() sets the field of
        // view from its envelope.
        RefPtr<Node> camera = new Camera(45.0f, 1.0f, 1024.0f);
        camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        camera->addController(new CameraController(items[i].channels));
        // Each camera is inserted next to the one before it, so `previous` has to advance for the
        // siblings to stay in file order.
        NodeConnector::insertSibling(previous, camera, false);
        m_cameras.push_back(camera);
        previous = camera;
    }
    // The shape check guarantees four cameras, so front() and back() are valid. The first is
    // merely the starting choice; onUpdate() selects again every frame.
    m_mainCamera = m_camera = m_cameras.front();
    m_shadowCamera = m_cameras.back();

    RefPtr<Node> seaBranch;
    if (!m_skyAndSea->build(need, this, sea, seaBranch))
        return nullptr;
    std::vector<Vec3> creditSpots;
    RefPtr<Node> islands = buildIslands(creditSpots);
    RefPtr<Node> head = buildHead();
    // Credits need the spots collected by buildIslands(), and are tried only when islands and head
    // both exist. A failure of any of the three therefore ends as a null here, and one test covers
    // them all.
    RefPtr<Node> credits = islands && head ? buildCredits(creditSpots) : nullptr;
    if (!credits)
        return nullptr;
    // Sea and sky after what stands in front of them, so they shade only what it leaves.
    for (const RefPtr<Node>& branch : {islands, head, seaBranch, credits})
        append(root, branch);
    return root;
}

// Builds program, then atmosphere block, then the islands and the beagle side by side below that
// block, so they all share one program and one binding. Appends the places for the credits to
// creditSpots as a by-product, which is why it has to run before buildCredits().
RefPtr<Node> Vondrel::buildIslands(std::vector<Vec3>& creditSpots)
{
    ResourceCheck need(kPartName);
    RefPtr<Program> program = need.program("chargeandblast/tech_shadow");
    RefPtr<Program> caster = need.program("forward/basic_shadow");
    RefPtr<Mesh> large = need.mesh("tech_island-1.rmsh");
    RefPtr<Mesh> small = need.mesh("tech_island-3.rmsh");
    RefPtr<Mesh> beagle = need.mesh("beagle-1.rmsh");
    RefPtr<Texture> shadowMap = need.texture("shadow_depth");
    if (!need.ok())
        return nullptr;
    // Tested first because the block's index is read from the program when the node is made below.
    if (!program->haveUniformBlock(kAtmosphereBlock)) {
        Log::instance().writeFormatted("Vondrel: program %s has no block %s", program->getName().c_str(), kAtmosphereBlock);
        return nullptr;
    }
    // The hull further down draws index bin 0, so the mesh must have at least one.
    if (beagle->getIndexBinCount() < 1) {
        Log::instance().writeLine("Vondrel: beagle-1.rmsh has no index bins");
        return nullptr;
    }
    // The second program is the alternate one: renderShadowMap() switches to alternates, so the
    // same nodes serve both passes.
    RefPtr<Node> programNode = withMask(new ProgramNode(program, caster), kAllBits);
    RefPtr<Node> block =
        withMask(new UniformBlockNode(program->getUniformBlock(kAtmosphereBlock).index, m_skyAndSea->atmosphereBuffer()), kAllBits);
    append(programNode, block);

    const std::vector<LightwaveItem>& items = m_sceneFile->m_items;
    // Items 0 to 6 are the large islands and 7 to 14 the small ones, each group with its own mesh
    // and materials.
    for (int k = 0; k < VondrelSceneShape::BEAGLE; ++k) {
        const LightwaveItem& item = items[static_cast<size_t>(k)];
        const bool largeIsland = k < VondrelSceneShape::FIRST_SMALL_ISLAND;
        RefPtr<Node> island = largeIsland
                                  ? TechIsland::create(program, large, "tech_island-1.rmsh",
                                                       TechIsland::materialsOfIsland1(), shadowMap)
                                  : TechIsland::create(program, small, "tech_island-3.rmsh",
                                                       TechIsland::materialsOfIsland3(), shadowMap);
        if (!island)
            return nullptr;
        // The position is sampled once, at time 0, and stays fixed; only the rotation goes on
        // being driven by the controller added below.
        const Vec3 at = channelsAt(item, 0, 0.0f);
        if (largeIsland) {
            // The large islands carry the credits and cast no shadow.
            island->setMask(0);
            island->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
            island->setPosition(Vec3(at.x, at.y + 0.5f, at.z));
            // Island 0 gets no credit, so the seven large islands yield six spots. The spot is the
            // raised position: an item at height 2 gives 2.5.
            if (k > 0)
                creditSpots.push_back(island->getTransform().position);
        } else {
            // The small islands also use the pivot from the scene file, so they turn about that
            // point instead of their own origin.
            island->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_PIVOT);
            island->setPosition(at);
            island->setPivot(item.pivot);
        }
        island->addController(new RotationController(item.channels));
        append(block, island);
    }

    const LightwaveItem& placement = items[VondrelSceneShape::BEAGLE];
    // Two rotations are stacked: the outer node only turns, with the channels of the BEAGLE_TURN
    // item, while the hull below it holds the offset, scale and own rotation of the BEAGLE item.
    // Turning the outer node thus carries the offset hull round in a circle.
    RefPtr<Node> beagleModel = withMask(new Model(beagle), kAllBits);
    beagleModel->setFlags(Transform::T_ROTATION);
    beagleModel->addController(new RotationController(items[VondrelSceneShape::BEAGLE_TURN].channels));
    RefPtr<Node> hull = withMask(new SubModel(beagle->getIndexBin(0)), kAllBits);
    hull->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
    hull->setPosition(channelsAt(placement, 0, 0.0f));
    // Channels 6 to 8 hold the scale. Only the beagle has them checked, so the same read is not
    // valid for an island or a camera.
    hull->setScale(channelsAt(placement, 6, 0.0f));
    hull->addController(new RotationController(placement.channels));
    if (!chain(beagleModel,
               {withMask(samplers(need, program, {{"diffuse", "steel-black.jpg"}, {"depth", "shadow_depth"}}), kAllBits),
                hull}))
        return nullptr;
    append(block, beagleModel);
    return programNode;
}

// Builds one chain of program, atmosphere block, textures and model. As with the islands, the
// caster program lets the same branch draw into the shadow map.
RefPtr<Node> Vondrel::buildHead()
{
    ResourceCheck need(kPartName);
    RefPtr<Program> program = need.program("chargeandblast/head");
    RefPtr<Program> caster = need.program("forward/basic_shadow");
    RefPtr<Mesh> mesh = need.mesh("head-1.rmsh");
    if (!need.ok())
        return nullptr;
    if (!program->haveUniformBlock(kAtmosphereBlock)) {
        Log::instance().writeFormatted("Vondrel: program %s has no block %s", program->getName().c_str(), kAtmosphereBlock);
        return nullptr;
    }
    // Kept because setProgramUniforms() sends this program the damage value every frame.
    m_headProgram = program;
    RefPtr<Node> programNode = withMask(new ProgramNode(program, caster), kAllBits);
    RefPtr<Node> head = withMask(new SimpleModel(mesh, true, -1), kAllBits);
    head->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    head->setPosition(Vec3(0.0f, 6.0f, 0.0f));
    if (!chain(programNode,
               {withMask(new UniformBlockNode(program->getUniformBlock(kAtmosphereBlock).index, m_skyAndSea->atmosphereBuffer()),
                         kAllBits),
                withMask(samplers(need, program,
                                  {{"alphamap", "asteroid-bump.jpg"},
                                   {"diffuse", "orange.png"},
                                   {"specular", "circuit2-spec.jpg"},
                                   {"env", "mountains-256.dds"},
                                   {"depth", "shadow_depth"}}),
                         kAllBits),
                head}))
        return nullptr;
    return programNode;
}

// Makes one particle per spot, so the six spots of buildIslands() give six credits, drawn blended
// from a single texture. The particle system is kept in m_credits because onUpdate() rewrites and
// uploads it each frame.
RefPtr<Node> Vondrel::buildCredits(const std::vector<Vec3>& creditSpots)
{
    ResourceCheck need(kPartName);
    RefPtr<Program> program = need.program("chargeandblast/logo_particle");
    if (!need.ok())
        return nullptr;
    m_creditsProgram = program;
    m_credits = new ParticleSystem();
    if (!m_credits->initiate(static_cast<int>(creditSpots.size())))
        return nullptr;
    for (size_t i = 0; i < creditSpots.size(); ++i) {
        Particle& credit = m_credits->m_particles[i];
        // Seven units above the island's own, already raised position: an island standing at
        // height 2.5 has its credit at 9.5.
        credit.position = creditSpots[i] + Vec3(0.0f, 7.0f, 0.0f);
        credit.normal = Vec3(0.0f, 0.0f, 0.0f);
        // The index runs through 0, 1, 2, 3 and starts over, so six credits get 0, 1, 2, 3, 0, 1.
        credit.color = Vec3(0.0f, 0.0f, static_cast<float>(i % 4));
        // Only x keeps its value from here; onUpdate() overwrites y and z every frame.
        credit.tangent = Vec3(4.0f, 1.0f, 0.0f);
    }
    if (!m_credits->upload())
        return nullptr;
    DepthStencilState tested;
    tested.depthEnable = true;
    tested.depthWrite = true;
    tested.depthFunc = CMP_LESS;
    // Unlike the islands and the head, this branch is given no caster program.
    RefPtr<Node> programNode = new ProgramNode(program, false);
    if (!chain(programNode, {new BlendDepthStencilStateNode(tested, alphaBlending()),
                             samplers(need, program, {{"particle", "end_credits.png"}}),
                             new DrawableParticleSystem(m_credits)}))
        return nullptr;
    return programNode;
}

void Vondrel::terminate()
{
    // The base class ends first, while the blit engine and the other members still exist.
    ForwardScene::terminate();
    m_mainCamera = m_shadowCamera = nullptr;
    m_cameras.clear();
    // The engine is null when createScene() stopped before making it, so it is tested before being
    // told to terminate.
    if (m_blitEngine)
        m_blitEngine->terminate();
    m_blitEngine = nullptr;
    m_skyAndSea = nullptr;
    m_credits = nullptr;
    m_cloudsProgram = m_seaProgram = m_techProgram = m_headProgram = m_creditsProgram = nullptr;
    m_shadowTarget = nullptr;
    m_sceneFile = nullptr;
}

// Every envelope is read at the plain beat, while the scene itself runs at the beat plus an
// offset. At beat 660 with an offset of 2, the controllers see 662 and the curves still 660.
void Vondrel::onUpdate(float beat)
{
    const float offset = m_timeOffset->evaluate(beat);
    m_mainCamera = m_cameras[cameraIndex(m_cameraSelect->evaluate(beat), m_cameras.size())];
    m_shadowCamera = m_cameras.back();
    // Set on every update because renderShadowMap() leaves the shadow camera in m_camera and the
    // base class works with whatever stands there.
    m_camera = m_mainCamera;
    // The cast holds because buildTree() puts nothing but Camera nodes into m_cameras. Only the
    // selected camera is changed.
    static_cast<Camera*>(m_camera.get())->setFieldOfView(m_cameraFov->evaluate(beat));

    // The waves run at three quarters of the beat, without the scene's offset: beat 660 gives 495.
    m_skyAndSea->updateWaves(0.75f * beat);
    ForwardScene::onUpdate(offset + beat);

    // The eye is where the camera stands now: its position from the frame before belongs to
    // another camera after a cut, and to none at all in the part's first frame, and the sea
    // would light its glitter for that wrong eye.
    m_skyAndSea->updateSky(m_timeOfDay->evaluate(beat), m_camera->getWorldPosition());

    // One phase is shared by all credits; what tells them apart was set in buildCredits() and is
    // left alone here.
    const float phase = m_creditsPhase->evaluate(beat);
    for (Particle& credit : m_credits->m_particles) {
        credit.tangent.y = 1.0f;
        credit.tangent.z = phase;
    }
    static_cast<void>(m_credits->upload());
}

// Draws the scene's depth from the shadow camera. It leaves both its framebuffer and its camera in
// place, so onDraw() has to restore m_camera afterwards.
void Vondrel::renderShadowMap(RefPtr<Device>& device, float beat)
{
    device->setFramebuffer(m_shadowTarget);
    device->clearDepthStencilBuffer(1.0f);
    m_camera = m_shadowCamera;
    Camera* camera = static_cast<Camera*>(m_camera.get());
    // The lens is set again before each shadow pass because onUpdate() may have given this same
    // camera another field of view, if the part is looking through it.
    camera->setFieldOfView(kShadowFov);
    camera->setNear(kShadowNear);
    camera->setFar(kShadowFar);
    // Alternate programs and polygon offset are switched on for this pass alone. Left on, they
    // would make the main pass draw with the caster programs and shifted depths.
    m_stateSet->setUseAlternatePrograms(true);
    // Pushes the stored depths slightly away from the light, so that a lit surface does not shadow
    // itself through rounding.
    device->setPolygonOffset(true, 2.0f, 4.0f);
    renderScene(device, beat, m_shadowTarget->getWidth(), m_shadowTarget->getHeight(), 1);
    device->setPolygonOffset(false, 0.0f, 0.0f);
    m_stateSet->setUseAlternatePrograms(false);
}

// Each program is made current before its uniform is set, so every setProgram() and the call after
// it belong together.
void Vondrel::setProgramUniforms(RefPtr<Device>& device, float beat)
{
    device->setProgram(m_cloudsProgram);
    // The offset grows by a hundredth per beat, so beat 700 gives 7.
    m_cloudsProgram->setUniform2f("CloudsOffset", 0.0f, 0.01f * beat);
    device->setProgram(m_seaProgram);
    m_seaProgram->setUniform1f("pulse", 0.0f);
    device->setProgram(m_techProgram);
    m_techProgram->setUniform1f("emissive", 0.0f);
    device->setProgram(m_headProgram);
    m_headProgram->setUniform1f("damage", m_damage->evaluate(beat));
    device->setProgram(m_creditsProgram);
    m_creditsProgram->setUniform4f("AnimationParams", 0.25f, 0.25f, 4.0f, 4.0f);
}

void Vondrel::onDraw(RefPtr<Device>& device, float beat)
{
    // The shadow map comes first because the islands, the head and the sea sample it in the scene
    // pass.
    renderShadowMap(device, beat);
    m_camera = m_mainCamera;
    // Looked up anew each frame rather than kept from createScene().
    m_fbo = FramebufferLibrary::instance().find("backbuffer");
    setProgramUniforms(device, beat);

    // Kept for the next program bind rather than sent now: the scene pass binds the programs
    // that read it.
    const Camera& shadow = static_cast<const Camera&>(*m_shadowCamera);
    // Taken after the shadow pass, so the matrices belong to the lens the map was rendered with.
    device->storeMatrix(SM_TEXTURE, shadowTextureMatrix(shadow.getProjectionMatrix(), shadow.getViewMatrix()));

    ForwardScene::onDraw(device, beat);
    // The composite works on the finished scene, so its settings only have to be in place before
    // apply().
    updateComposite(beat);
    m_blitEngine->apply(device, m_fbo->getWidth(), m_fbo->getHeight());
}

void Vondrel::updateComposite(float beat)
{
    // The engine receives the curves themselves with the beat, not values evaluated here like the
    // settings below.
    m_blitEngine->setGammaCurves(beat, *m_gammaX, *m_gammaY);
    // The range of the camera the frame was seen through: the shadow camera ends at 256.
    const Camera& camera = static_cast<const Camera&>(*m_camera);
    // Usually 1 to 1024, as buildTree() made the cameras. When the last camera is selected it is 1
    // to 256, because the shadow pass has set that range on it and it stays.
    m_blitEngine->setCameraRange(camera.getNear(), camera.getFar());
    m_blitEngine->setLutFade(m_lutFade->evaluate(beat));
    const std::array<float, 3> distort = m_blitEngine->getSettings().distortParams;
    // Only the second and third parameters are animated; the first is passed back unchanged as the
    // settings hold it.
    m_blitEngine->setDistortParams(distort[0], m_distortY->evaluate(beat), m_distortZ->evaluate(beat));
    m_blitEngine->setNoiseTime(beat);
    m_blitEngine->setNoiseAmount(m_noiseAmount->evaluate(beat));
    m_blitEngine->setDOFParams(m_dofX->evaluate(beat), m_dofY->evaluate(beat), m_dofZ->evaluate(beat));
}
