// Scene building of the water island: the scene file, the libraries' entries, the sky and sea
// models, the parameter file and the sixteen program branches.
#include "parts/WaterIsland.h"

#include "core/Assert.h"
#include "core/DataFolder.h"
#include "core/Log.h"
#include "effects/DrawableParticleSystem.h"
#include "effects/Ribbon.h"
#include "effects/SeaModel.h"
#include "effects/WaterMesh.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "math/MathUtil.h"
#include "parts/CuboidController.h"
#include "parts/CuboidExtrudeController.h"
#include "parts/CuboidSideController.h"
#include "showformats/ParameterFile.h"
#include "parts/PartResources.h"
#include "parts/RandomSigned.h"
#include "parts/SkyFollowCamera.h"
#include "parts/WaterIslandData.h"
#include "parts/WaterRibbonFunctor.h"
#include "rend/SampleSetBuilder.h"
#include "scene/CameraController.h"
#include "scene/PositionController.h"
#include "scene/StartStopController.h"
#include "scenegraph/Group.h"
#include "scenegraph/LookAtCamera.h"
#include "scenegraph/Model.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/ProgramNode.h"
#include "scenegraph/RenderStateNodes.h"
#include "scenegraph/SamplerSetNode.h"
#include "scenegraph/SimpleModel.h"
#include "scenegraph/SubModel.h"
#include "scenegraph/UniformBlockNode.h"

#include <cmath>
#include <string>

using namespace WaterIslandData;

namespace {

// Uses one pair of factors for colour and alpha alike.
BlendState blend(int32_t source, int32_t destination)
{
    BlendState state;
    state.enabled = true;
    state.srcColor = state.srcAlpha = source;
    state.dstColor = state.dstAlpha = destination;
    state.targetMask = 1;
    return state;
}

DepthStencilState depth(bool test, bool write, int32_t function = CMP_LEQUAL)
{
    DepthStencilState state;
    state.depthEnable = test;
    state.depthWrite = write;
    state.depthFunc = function;
    return state;
}

RasterizerState noCulling()
{
    RasterizerState state;
    state.cullEnable = false;
    return state;
}

// Null means that the branch needs no state node, not that something failed; createBranches() then
// hangs the next node straight under the previous one.
RefPtr<Node> stateNode(States states)
{
    switch (states) {
    case DEFAULT_STATES:
        return nullptr;
    // The domes lie on the far plane and are drawn after the opaque scene: only where it left
    // the cleared depth.
    case BEHIND_EVERYTHING:
        // The test has to let equal depth pass, since a dome on the far plane ties with the
        // cleared value and CMP_LESS would reject it. Depth is not written.
        return new DepthStencilStateNode(depth(true, false, CMP_LEQUAL));
    case ALPHA_OVER_SKY:
        return new BlendDepthStencilStateNode(depth(true, false, CMP_LEQUAL),
                                              blend(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA));
    case NO_CULLING:
        return new RasterizerStateNode(noCulling());
    case ALPHA_CUT:
        // Unlike the additive states this one writes depth, so a flower hides what is drawn behind
        // it later.
        return new AllStatesNode(depth(true, true, CMP_LESS), blend(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA),
                                 noCulling());
    case ALPHA_SPRITES:
        return new AllStatesNode(depth(true, true), blend(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA), noCulling());
    case ADDITIVE:
        // The source is added as it is. Without depth writes, overlapping sprites of the branch do
        // not cut each other out, and their order does not matter.
        return new AllStatesNode(depth(true, false), blend(BLEND_ONE, BLEND_ONE), noCulling());
    case ALPHA_ADDITIVE:
        return new AllStatesNode(depth(true, false), blend(BLEND_SRC_ALPHA, BLEND_ONE), noCulling());
    case DARKENING:
        // Multiplies what is there by one minus the source: a source of 0.25 over 0.8 leaves 0.6,
        // and black changes nothing.
        return new AllStatesNode(depth(true, false), blend(BLEND_ZERO, BLEND_ONE_MINUS_SRC_COLOR), noCulling());
    }
    return nullptr;
}

// Appends `child` as the last child of `parent` and returns it.
RefPtr<Node> append(RefPtr<Node> parent, RefPtr<Node> child)
{
    NodeConnector::insertChildSibling(parent, child, true);
    return child;
}

// Builds one node from a table of sampler and picture names. It takes both the five-slot arrays of
// the branches and the three-entry sets of the island, stones and cuboid. Null when a picture is
// not there or the program does not accept a sampler.
template <size_t N>
RefPtr<Node> samplerNode(PartResources& resources, const RefPtr<Program>& program, const Sampler (&samplers)[N])
{
    SampleSetBuilder builder;
    builder.setProgram(program);
    builder.newSamplerSet();
    for (const Sampler& sampler : samplers) {
        // Slots a branch leaves out are null through aggregate initialisation, so the first
        // unnamed one ends the list.
        if (!sampler.name)
            break;
        RefPtr<Texture> texture = resources.texture(sampler.texture);
        if (!texture || !builder.mapSampler(sampler.name, texture))
            return nullptr;
    }
    return new SamplerSetNode(builder.getSamplerSet());
}

// Makes a buffer for one uniform block, sized by the layout that the given program reports. Null
// when the memory cannot be allocated.
RefPtr<UniformBuffer> blockRing(const Program& program, const char* block)
{
    RefPtr<UniformBuffer> ring = new UniformBuffer();
    ring->setBlockSize(program.getUniformBlock(block).dataSize);
    // A frame writes the next block while the previous ones may still be read.
    ring->setBlockCount(3);
    ring->create();
    ring->bind();
    // The result is kept until after unbind(), so the buffer is released from its binding on
    // failure too.
    const bool allocated = ring->allocate(BufferObject::USAGE_STREAM_DRAW);
    ring->unbind();
    return allocated ? ring : nullptr;
}

// True when the first `count` channels are all there; a count of 0 asks for nothing and passes.
bool hasChannels(const LightwaveItem& item, int count)
{
    for (int c = 0; c < count; ++c)
        if (!item.channels[c])
            return false;
    return true;
}

} // namespace

// Builds everything in a fixed order, since later steps use what earlier ones leave in members and
// libraries: resources, engines, generated meshes and particles, the parameter file, the node
// branches, and last the carried state. Any failure gives null.
RefPtr<Scene> WaterIsland::createScene()
{
    RefPtr<LightwaveSceneLoader> loader = new LightwaveSceneLoader();
    // Set ahead of load(), because the part evaluates the loaded channels in beats, from 192 on.
    loader->m_tempo = 160.f;
    if (!loader->load(DataFolder::file(kSceneFile)) || !checkItems(*loader))
        return nullptr;

    PartResources resources("WaterIsland");
    // Results are not looked at one by one: everything the tables name is requested first and
    // complete() is asked once, after the framebuffers.
    for (const Branch& branch : kBranches) {
        resources.program(branch.program);
        for (const Sampler& sampler : branch.samplers)
            if (sampler.name)
                resources.texture(sampler.texture);
    }
    // In this list the arrays decay to pointers and lose their length, so the 3 below is tied to
    // the tables: each set must have three entries.
    for (const auto* set : {kShore, kHighGround, kStones, kCuboidSides, kCuboidBlocks})
        for (size_t i = 0; i < 3; ++i)
            resources.texture(set[i].texture);
    // The bin counts match what createBranches() indexes, such as eight for the cuboid: four sides
    // and four blocks.
    for (const MeshNeed& mesh : kMeshes)
        resources.mesh(mesh.name, mesh.bins);
    m_fbo = resources.framebuffer("backbuffer");
    m_freezeTarget = resources.framebuffer("freeze_frames");
    if (!resources.complete())
        return nullptr;

    // The engine has to exist before readParameterFile(), which hands it the file's settings.
    m_blitEngine = new BlitEngine();
    if (!m_blitEngine->initiate("color_map5.png"))
        return nullptr;
    m_blitEngine->setEffect(CompositeRecord::EFFECT_GLOW, true);
    m_blitEngine->setPassCount(CompositeRecord::EFFECT_GLOW, 4);
    m_blitEngine->setGlowColor({0.75f, 0.75f, 0.75f, 1.3333334f});
    m_lensFlare = new LensFlare();
    // The sea mesh is asked for here so that a failure ends the build early; the sea's branch then
    // uses it without a check.
    if (!m_lensFlare->initiate(1.f) || !initiateSkyAndSea() || !radialWaterMesh())
        return nullptr;
    // The parameter file comes after initiateSkyAndSea(), whose models receive its records, and
    // before createBranches(), which passes the envelopes on to controllers.
    if (!createCreatures(*loader) || !createIslandPipes(*loader) || !readParameterFile())
        return nullptr;
    // These must also precede createBranches(): it wraps the particle systems in nodes, looks up
    // the flower bed's mesh and moves the light balls to their stones.
    if (!createLightBalls() || !createFlowerBed() || !createCircles() || !createFreezeFrames())
        return nullptr;
    RefPtr<Node> root = createBranches(*loader);
    if (!root)
        return nullptr;
    // The freeze camera comes last among the cameras and looks at the cuboid.
    m_freezeCamera = new LookAtCamera(45.f, 1.f, 1024.f, m_cuboid);
    m_freezeCamera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    // cameraIndex() turns any value outside the list into the last index. With six scene cameras
    // ahead of it, this one has index 6 and is picked by 6, by anything higher and by negative
    // values.
    m_cameras.push_back(m_freezeCamera);

    // The light balls took their stones' places as the branches were built.
    m_start.lightBalls = m_lightBalls->m_particles;
    // m_start is given away here, so whatever belongs in the carried state has to be written
    // before this line. The callback captures `this`, which holds since m_carried is a member of
    // the same part.
    m_carried.reset(FIRST_BEAT, std::move(m_start), [this](Carried& state, float beat) { step(state, beat); });
    m_camera = m_cameras.front();
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}

// Checks the scene file before anything indexes it, so that the builders can use items and
// channels without tests of their own. The least count is 8 + 20 + 6 = 34; additional items may
// stand between the pipes and the cameras.
bool WaterIsland::checkItems(const LightwaveSceneLoader& loader) const
{
    const std::vector<LightwaveItem>& items = loader.m_items;
    if (items.size() < kItemCount) {
        Log::instance().writeFormatted("WaterIsland: %s has %zu items, needs %zu (trees, path, pipes, cameras)",
                                       kSceneFile, items.size(), kItemCount);
        return false;
    }
    // Cameras are counted from the end. The size check above keeps this unsigned subtraction from
    // wrapping.
    const size_t firstCamera = items.size() - SCENE_CAMERA_COUNT;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool tree = i >= kFirstTree && i < kFirstTree + kTreeCount;
        const bool pipe = i >= kFirstPipe && i < kFirstPipe + kPipeCount;
        // Pipes need a position only, three channels; trees, the cuboid's path and cameras need
        // position and rotation, six. Other items need none.
        const int needed = pipe ? 3 : (tree || i == kCuboidPath || i >= firstCamera) ? 6 : 0;
        if (!hasChannels(items[i], needed)) {
            Log::instance().writeFormatted("WaterIsland: %s item %zu lacks one of its first %d channels", kSceneFile, i,
                                           needed);
            return false;
        }
    }
    return true;
}

// Sets up the two models and their buffers with the sea's program as the reference layout. The
// programs must already be in the library, which createScene() sees to.
bool WaterIsland::initiateSkyAndSea()
{
    const RefPtr<Program>& sea = ProgramLibrary::instance().find("waterisland/water");
    m_atmosphere = new AtmosphereModel();
    m_water = new WaterModel();
    if (!m_atmosphere->setupUniformBlockIndicies(sea) || !m_water->setupUniformBlockIndicies(sea))
        return false;
    // One buffer feeds every program: each must lay its blocks out as the sea's does.
    for (const Branch& branch : kBranches) {
        const RefPtr<Program>& program = ProgramLibrary::instance().find(branch.program);
        if ((branch.blocks & ATMOSPHERE) && !m_atmosphere->setupUniformBlockIndicies(program))
            return false;
        if (branch.blocks & WATER) {
            // A separate model takes this program's offsets, so m_water keeps those of the sea to
            // compare against.
            WaterModel check;
            if (!check.setupUniformBlockIndicies(program))
                return false;
            for (int member = 0; member < WaterModel::MEMBER_COUNT; ++member)
                if (check.getMemberOffset(member) != m_water->getMemberOffset(member)) {
                    Log::instance().writeFormatted("WaterIsland: %s lays out GerstnerWaveModel unlike waterisland/water",
                                                   branch.program);
                    return false;
                }
        }
    }
    m_atmosphereBuffer = blockRing(*sea, "AtmosphereModel");
    m_waterBuffer = blockRing(*sea, "GerstnerWaveModel");
    if (!m_atmosphereBuffer || !m_waterBuffer) {
        Log::instance().writeLine("WaterIsland: unable to make the sky and sea block buffers");
        return false;
    }
    return true;
}

// Reads the parameter file again into the running scene and starts the carried state over. False
// leaves the carried state and the tiles as they were.
bool WaterIsland::reload()
{
    // The records land in objects the scene built: nothing to read into before that. What was
    // carried was stepped with the old envelopes and sea.
    if (!getScene() || !readParameterFile())
        return false;
    m_carried.restart();
    // With every tile marked as empty, no snapshot taken under the old settings counts as present.
    m_tileHolds.fill(-1);
    return true;
}

// Reads in the order the file is written: composite settings, atmosphere, waves, then the 25
// envelopes. Used for the first build and by reload(), so the engine and both models must exist.
bool WaterIsland::readParameterFile()
{
    // The whole file first, then the part: a file that fails half way changes nothing.
    ParameterFile file;
    CompositeRecord composite;
    AtmosphereRecord atmosphere;
    WaterRecord water;
    std::vector<RefPtr<Envelope>> envelopes;
    if (!file.open("WaterIsland"))
        return false;
    const std::string& name = file.getFileName();
    // The `||` chain keeps that order and stops at the first record that fails, before any member
    // has been touched.
    if (!BlitEngine::readSettings(file.stream(), name, composite) ||
        !AtmosphereModel::readParameters(file.stream(), name, atmosphere) ||
        !WaterModel::readWaves(file.stream(), name, water) || !file.readEnvelopes(ENVELOPE_COUNT, envelopes) ||
        !file.close())
        return false;
    // The depth-of-field blur always runs two passes, whatever the file holds.
    composite.passes[CompositeRecord::EFFECT_BLUR] = 2;
    if (!m_blitEngine->setSettings(composite) || !m_atmosphere->setParameters(atmosphere) || !m_water->setWaves(water))
        return false;
    // File order is EnvelopeRole order, so a role is directly its slot: ENV_CUBOID_TIME is 16. A
    // new role needs its envelope at the same position in the file.
    for (int i = 0; i < ENVELOPE_COUNT; ++i)
        ParameterFile::take(m_envelopes[size_t(i)], envelopes[size_t(i)]);
    return true;
}

// Hangs one chain per branch under the root: program, uniform blocks, states, samplers, then the
// models. `top` is the lowest node so far, and a link that a branch does not need is left out.
// Along the way it fills m_cuboid, m_cameras and the light balls' places.
RefPtr<Node> WaterIsland::createBranches(const LightwaveSceneLoader& loader)
{
    PartResources resources("WaterIsland");
    MeshLibrary& meshes = MeshLibrary::instance();
    const LightwaveItem& path = loader.m_items[kCuboidPath];
    RefPtr<Node> root = new Group();
    root->setMask(kAllBits);

    // Children are appended in this order, so it is also the drawing order. A new branch must be
    // entered here as well as in kBranches, and once only.
    for (int b : kDrawOrder) {
        const Branch& branch = kBranches[b];
        const RefPtr<Program> program = resources.program(branch.program);
        RefPtr<Node> programNode = append(root, new ProgramNode(program, false));
        // The ribbons, 192 to 284, get a controller; a pair such as 0 and -1 gets none and is
        // drawn throughout.
        if (branch.stop >= branch.start)
            programNode->addController(new StartStopController(branch.start, branch.stop));
        RefPtr<Node> top = programNode;
        // A branch with WATER alone would match neither case and get no block node; the table has
        // none.
        if (branch.blocks == ATMOSPHERE) {
            top = append(top, new UniformBlockNode(program->getUniformBlock("AtmosphereModel").index, m_atmosphereBuffer));
        } else if (branch.blocks == (WATER | ATMOSPHERE)) {
            const int am = program->getUniformBlock("AtmosphereModel").index;
            const int gwm = program->getUniformBlock("GerstnerWaveModel").index;
            // Each buffer needs an index of its own, or the second would take the place of the
            // first.
            ASSERT(am != gwm);
            RefPtr<MultipleUniformBlockNode> blocks = new MultipleUniformBlockNode();
            blocks->addUniformBlock(m_atmosphereBuffer, am);
            blocks->addUniformBlock(m_waterBuffer, gwm);
            top = append(top, blocks);
        }
        if (RefPtr<Node> states = stateNode(branch.states))
            top = append(top, states);
        // The sky and the geometry list no samplers here; the geometry hangs its sets lower down,
        // one per material.
        if (branch.samplers[0].name) {
            RefPtr<Node> samplers = samplerNode(resources, program, branch.samplers);
            if (!samplers)
                return nullptr;
            top = append(top, samplers);
        }

        switch (BranchIndex(b)) {
        case B_SKY: {
            RefPtr<Node> dome = append(top, new SimpleModel(meshes.find("skydome-1.rmsh"), true, -1));
            dome->setFlags(Transform::T_TRANSLATION | Transform::T_SCALE);
            dome->setScale(Vec3(10.f, 10.f, 10.f));
            dome->addController(new SkyFollowCamera(this));
            break;
        }
        case B_CLOUDS: {
            RefPtr<Node> clouds = append(top, new SimpleModel(meshes.find("clouds-1.rmsh"), true, -1));
            clouds->setFlags(Transform::T_TRANSLATION);
            clouds->addController(new SkyFollowCamera(this));
            break;
        }
        case B_SEA:
            append(top, radialSeaModel(radialWaterMesh()));
            break;
        case B_RIBBONS:
            // Five strips side by side, with offsets from -8 to 8 in one vector and -6 to 6 in the
            // other. They are made for beats 190 to 310, wider than the 192 to 284 in which the
            // branch is drawn, and take the path's x and z without its height.
            for (int j = -2; j <= 2; ++j) {
                RefPtr<WaterRibbonFunctor> functor =
                    new WaterRibbonFunctor(Vec3(4.f * j, 0.125f, 0.f), Vec3(3.f * j, 0.125f, 0.f), 190.f, 310.f,
                                           path.channels[0], path.channels[2]);
                RefPtr<Mesh> ribbon = Ribbon::create(*functor, 190.f, 310.f, 0.25f);
                if (!ribbon)
                    return nullptr;
                append(top, new SimpleModel(ribbon, false, -1));
            }
            break;
        case B_GEOMETRY: {
            programNode->setMask(kAllBits);
            top->setMask(kAllBits);
            RefPtr<Node> island = append(top, new Model(meshes.find("island-1.rmsh")));
            const IndexBin& shore = meshes.find("island-1.rmsh")->getIndexBin(0);
            const IndexBin& high = meshes.find("island-1.rmsh")->getIndexBin(1);
            RefPtr<Node> shoreSet = samplerNode(resources, program, kShore);
            RefPtr<Node> highSet = samplerNode(resources, program, kHighGround);
            RefPtr<Node> stoneSet = samplerNode(resources, program, kStones);
            RefPtr<Node> sideSet = samplerNode(resources, program, kCuboidSides);
            RefPtr<Node> blockSet = samplerNode(resources, program, kCuboidBlocks);
            if (!shoreSet || !highSet || !stoneSet || !sideSet || !blockSet)
                return nullptr;
            append(append(island, shoreSet), new SubModel(shore));
            append(append(island, highSet), new SubModel(high));

            const RefPtr<Mesh>& rocks = meshes.find("asteroids-1.rmsh");
            // The inner append returns the model and the outer one the sampler set, so `stones` is
            // the set and each stone becomes its child.
            RefPtr<Node> stones = append(append(top, new Model(rocks)), stoneSet);
            stoneSet->setMask(kAllBits);
            // Starts from the same number as the carried sequence but is a variable of its own, so
            // placing stones does not disturb the births of bubbles and light balls.
            uint32_t state = 0xDEADBEEFu;
            for (int i = 0; i < STONE_COUNT; ++i) {
                float u[7];
                for (float& v : u)
                    v = randomSigned(state);
                const float h = 25.f * std::fabs(u[0]) + 1.f;
                // The higher a stone, the farther out it stands: height 5 gives 10 and height 25
                // gives 25, before the jitter. With |u[0]| = 0.4 the height is 11 and the radius
                // 14.5.
                const float radius = (h - 5.f) / 20.f * 15.f + 10.f + 0.5f * u[2];
                const float angle = 2.f * math::kPi * u[1];
                const float scale = 0.8f * std::fabs(u[3]) + 0.2f;
                // The stones take the rock shapes in turn, starting over when the bins run out.
                RefPtr<Node> stone = append(stones, new SubModel(rocks->getIndexBin(i % rocks->getIndexBinCount())));
                stone->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
                stone->setPosition(Vec3(math::sin(angle) * radius, h, math::cos(angle) * radius));
                stone->setRotation(Vec3(u[6], u[5], u[4]));
                stone->setScale(Vec3(scale, scale, scale));
                // Ball i belongs to stone i. These values replace the ones from
                // createLightBalls(), and createScene() copies the particles into the carried
                // state only after this.
                Particle& ball = m_lightBalls->m_particles[size_t(i)];
                ball.position = stone->getTransform().position;
                ball.normal = Vec3(0.f, 20.f, 0.f);
                ball.tangent.x = 2.f;
            }

            const RefPtr<Mesh>& cuboidMesh = meshes.find("cuboid2-1.rmsh");
            m_cuboid = append(top, new Model(cuboidMesh));
            // The cuboid and each node below it get mask 1, while the nodes above carry all bits.
            // A piece added to the cuboid needs the same mask to be treated like the rest of it.
            m_cuboid->setMask(1);
            m_cuboid->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
            // The lines' branch builds a controller from the same three inputs; change both
            // together, or the lines drift off the cuboid.
            m_cuboid->addController(new CuboidController(path.channels, m_water, m_envelopes[ENV_CUBOID_TIME]));
            append(m_cuboid, sideSet)->setMask(1);
            append(m_cuboid, blockSet)->setMask(1);
            for (int k = 0; k < 4; ++k) {
                RefPtr<Node> side = append(sideSet, new SubModel(cuboidMesh->getIndexBin(k)));
                side->setMask(1);
                side->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
                side->addController(
                    new CuboidSideController(m_envelopes[ENV_SIDE_BUMP], k, m_envelopes[ENV_SIDE_SPIN]));
                // Bins 0 to 3 are the sides and 4 to 7 the blocks, so side k and block k share the
                // index their controllers get.
                RefPtr<Node> block = append(blockSet, new SubModel(cuboidMesh->getIndexBin(4 + k)));
                block->setMask(1);
                block->setFlags(Transform::T_SCALE);
                block->addController(new CuboidExtrudeController(m_envelopes[ENV_BLOCK_BUMP], k));
            }
            break;
        }
        case B_TREES: {
            const RefPtr<Mesh>& treeMesh = meshes.find("tree-1.rmsh");
            RefPtr<Node> trees = append(top, new Model(treeMesh));
            for (int i = kFirstTree; i < kFirstTree + kTreeCount; ++i) {
                const LightwaveItem& item = loader.m_items[size_t(i)];
                RefPtr<Node> trunk = append(trees, new SubModel(treeMesh->getIndexBin(1)));
                trunk->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
                // Trees do not move: their pose is read once, at time 0, with no controller.
                trunk->setPosition(Vec3(item.channels[0]->evaluate(0.f), item.channels[1]->evaluate(0.f),
                                        item.channels[2]->evaluate(0.f)));
                trunk->setRotation(Vec3(item.channels[3]->evaluate(0.f), item.channels[4]->evaluate(0.f),
                                        item.channels[5]->evaluate(0.f)));
                // The second piece hangs under the trunk and so takes over its position and
                // rotation.
                append(trunk, new SubModel(treeMesh->getIndexBin(0)));
            }
            break;
        }
        case B_PIPES:
            append(top, new SimpleModel(meshes.find("IslandPipes"), true, -1));
            break;
        case B_FLOWER_BED:
            append(top, new SimpleModel(meshes.find("FlowerBed"), true, -1));
            break;
        case B_GRASS:
            append(top, new SimpleModel(meshes.find("grass-1.rmsh"), true, -1));
            break;
        case B_FLOWERS:
            append(top, new DrawableParticleSystem(m_flowers));
            break;
        case B_FREEZE_FRAMES:
            append(top, new DrawableParticleSystem(m_freezeParticles));
            break;
        case B_CREATURES:
            append(top, new SimpleModel(m_flagellum->getMesh(), true, -1));
            break;
        case B_LIGHT_BALLS:
            append(top, new DrawableParticleSystem(m_lightBalls));
            // The bubbles share the light balls' program, states and pictures, so a change to that
            // branch affects both.
            append(top, new DrawableParticleSystem(m_bubbles));
            break;
        case B_SHOCKWAVE: {
            RefPtr<Node> wave = append(top, new SimpleModel(meshes.find("dill-1.rmsh"), true, -1));
            wave->setFlags(Transform::T_TRANSLATION);
            // Follows the path's position only: unlike the cuboid's controller it is given neither
            // the sea nor the time envelope.
            wave->addController(new PositionController(path.channels));
            break;
        }
        case B_LINES: {
            RefPtr<Node> lines = append(top, new SimpleModel(meshes.find("cuboid_lines-1.rmsh"), true, -1));
            lines->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
            lines->addController(new CuboidController(path.channels, m_water, m_envelopes[ENV_CUBOID_TIME]));
            break;
        }
        case B_CIRCLES:
            append(top, new DrawableParticleSystem(m_circles));
            break;
        // Not a branch and not in kDrawOrder; it is listed so that the switch names every
        // enumerator.
        case BRANCH_COUNT:
            break;
        }
    }

    // The scene's own cameras follow the root as its siblings. An item with a target still
    // gets a plain camera: nothing in this part could name the node it would look at.
    for (size_t i = loader.m_items.size() - SCENE_CAMERA_COUNT; i < loader.m_items.size(); ++i) {
        RefPtr<Camera> camera = new Camera(45.f, 1.f, 1024.f);
        camera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        camera->addController(new CameraController(loader.m_items[i].channels));
        RefPtr<Node> node = camera;
        NodeConnector::insertSibling(root, node, true);
        m_cameras.push_back(camera);
    }
    // This function's PartResources made its own lookups, so they are checked here separately from
    // those in createScene().
    return resources.complete() ? root : nullptr;
}
