// Scene building of the water island: the scene file, the libraries' entries, the sky and sea
// models, the parameter file, the generated geometry and the sixteen program branches.
#include "parts/WaterIsland.h"

#include "app/Assert.h"
#include "app/Log.h"
#include "effects/DrawableParticleSystem.h"
#include "effects/Pipe.h"
#include "effects/Ribbon.h"
#include "effects/WaterMesh.h"
#include "io/MeshLibrary.h"
#include "io/ProgramLibrary.h"
#include "math/MathUtil.h"
#include "parts/CuboidController.h"
#include "parts/CuboidExtrudeController.h"
#include "parts/CuboidSideController.h"
#include "parts/FlowerBedFile.h"
#include "parts/FlowerBedFunctor.h"
#include "parts/IslandEnvelopePipe.h"
#include "parts/ParameterFile.h"
#include "parts/PartResources.h"
#include "parts/RandomSigned.h"
#include "parts/SkyFollowCamera.h"
#include "parts/WaterRibbonFunctor.h"
#include "rend/SampleSetBuilder.h"
#include "scene/CameraController.h"
#include "scene/PositionController.h"
#include "scene/PositionRotationController.h"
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

namespace {

constexpr const char* kSceneFile = "data/scenes/water_island.lws";
constexpr const char* kFlowerBedFile = "data/models/flowerbed.bin";
constexpr uint32_t kAllBits = 0xFFFFFFFFu;
// The part's scene items, by position in the file.
constexpr int kFirstTree = 1;
constexpr int kTreeCount = 4;
constexpr int kCuboidPath = 7;
constexpr int kFirstPipe = 8;
constexpr int kPipeCount = 20;
constexpr size_t kItemCount = kFirstPipe + kPipeCount + WaterIsland::SCENE_CAMERA_COUNT;

// Snapshot beats in the order they are added: the n-th takes tile n modulo 16, so a tile
// is only reused after its earlier sprite has faded.
constexpr float kFreezeBeats[WaterIsland::FREEZE_FRAME_COUNT] = {
    260.f, 259.75f, 259.5f, 259.25f, 259.f, 258.75f, 258.5f, 258.25f, 258.f, 229.f,  228.5f, 228.f, 227.5f, 227.f,
    226.5f, 226.f,  225.5f, 225.f,   224.5f, 224.f, 215.5f, 215.f,   214.5f, 214.f, 213.5f, 213.f,  212.5f, 212.f};

enum Blocks : uint8_t
{
    NO_BLOCKS = 0,
    ATMOSPHERE = 1,
    WATER = 2,
};

enum States
{
    DEFAULT_STATES,
    NO_DEPTH,
    ALPHA_OVER_SKY,
    NO_CULLING,
    ALPHA_CUT,
    ALPHA_SPRITES,
    ADDITIVE,
    ALPHA_ADDITIVE,
    DARKENING,
};

struct Sampler
{
    const char* name;
    const char* texture;
};

struct Branch
{
    const char* program;
    // Drawn from start to stop, both included; always when stop is below start.
    float start;
    float stop;
    uint8_t blocks;
    States states;
    Sampler samplers[5];
};

enum BranchIndex
{
    B_SKY,
    B_CLOUDS,
    B_SEA,
    B_RIBBONS,
    B_GEOMETRY,
    B_TREES,
    B_PIPES,
    B_FLOWER_BED,
    B_GRASS,
    B_FLOWERS,
    B_FREEZE_FRAMES,
    B_CREATURES,
    B_LIGHT_BALLS,
    B_SHOCKWAVE,
    B_LINES,
    B_CIRCLES,
    BRANCH_COUNT
};

constexpr Branch kBranches[BRANCH_COUNT] = {
    {"skydome", 0, -1, ATMOSPHERE, NO_DEPTH, {}},
    {"clouds", 0, -1, ATMOSPHERE, ALPHA_OVER_SKY, {{"clouds", "cloud_depth.png"}, {"noise", "perlin_noise_seamless.jpg"}}},
    {"waterisland/water",
     0,
     -1,
     WATER | ATMOSPHERE,
     DEFAULT_STATES,
     {{"diffuse", "water_color.jpg"},
      {"specular", "water_spec.jpg"},
      {"bumpmap", "water_dot3.jpg"},
      {"foam", "foam.jpg"},
      {"env", "mountains-256.dds"}}},
    {"waterisland/water_ribbon",
     192,
     284,
     WATER | ATMOSPHERE,
     NO_CULLING,
     {{"diffuse", "white.png"},
      {"specular", "white.png"},
      {"bumpmap", "mud-dot3.jpg"},
      {"env", "mountains-256.dds"},
      {"alphamask", "ribbon_mask.jpg"}}},
    {"geometry_atmos", 0, -1, ATMOSPHERE, DEFAULT_STATES, {}},
    {"waterisland/tree", 0, -1, ATMOSPHERE, DEFAULT_STATES, {{"diffuse", "stone.jpg"}}},
    {"waterisland/pipes", 0, -1, ATMOSPHERE, DEFAULT_STATES, {{"diffuse", "circuit-diff.jpg"}, {"specular", "grass-4.png"}}},
    {"waterisland/flowerbed",
     320,
     400,
     ATMOSPHERE,
     DEFAULT_STATES,
     {{"diffuse", "grass-4.png"}, {"specular", "circuit-diff.jpg"}}},
    {"waterisland/grass", 296, 400, ATMOSPHERE, NO_CULLING, {{"diffuse", "grass-4.png"}}},
    {"waterisland/flowers", 320, 400, ATMOSPHERE, ALPHA_CUT, {{"diffuse", "leaf.png"}}},
    {"waterisland/freezeframes", 0, -1, NO_BLOCKS, ALPHA_SPRITES, {{"diffuse", "freeze_frames_color"}}},
    {"waterisland/flagellum",
     0,
     -1,
     ATMOSPHERE,
     ADDITIVE,
     {{"diffuse", "trilobite.jpg"}, {"color_lut", "credits_color_lut.jpg"}}},
    {"waterisland/lightball",
     0,
     -1,
     NO_BLOCKS,
     ADDITIVE,
     {{"particle", "lightning2.jpg"}, {"color_lut", "default_color_lut.jpg"}}},
    {"waterisland/shockwave",
     0,
     -1,
     WATER | ATMOSPHERE,
     ADDITIVE,
     {{"diffuse", "shockwave.jpg"}, {"distort_lut", "noise.png"}}},
    {"waterisland/lines", 0, -1, NO_BLOCKS, ALPHA_ADDITIVE, {{"diffuse", "circuit2-spec.jpg"}}},
    {"waterisland/circles",
     192,
     284,
     NO_BLOCKS,
     DARKENING,
     {{"particle", "circle2.png"}, {"color_lut", "default_color_lut.jpg"}}},
};

// The sampler sets of the island, the stones and the cuboid under "geometry_atmos".
constexpr Sampler kShore[] = {{"diffuse", "mud2.jpg"}, {"detail", "terrain_detail.jpg"}, {"bumpmap", "mud-dot3.jpg"}};
constexpr Sampler kHighGround[] = {
    {"diffuse", "mud.jpg"}, {"detail", "terrain_detail.jpg"}, {"bumpmap", "mud-dot3.jpg"}};
constexpr Sampler kStones[] = {{"diffuse", "stone.jpg"}, {"detail", "terrain_detail.jpg"}, {"bumpmap", "stone-dot3.jpg"}};
constexpr Sampler kCuboidSides[] = {{"diffuse", "plate-2.jpg"}, {"bumpmap", "plate-dot3.jpg"}, {"detail", "white.png"}};
constexpr Sampler kCuboidBlocks[] = {{"diffuse", "white.png"}, {"bumpmap", "simple_dot3.jpg"}, {"detail", "white.png"}};

struct MeshNeed
{
    const char* name;
    int bins;
};
constexpr MeshNeed kMeshes[] = {{"skydome-1.rmsh", 1}, {"clouds-1.rmsh", 1},      {"island-1.rmsh", 2},
                                {"asteroids-1.rmsh", 1}, {"cuboid2-1.rmsh", 8}, {"tree-1.rmsh", 2},
                                {"grass-1.rmsh", 1},   {"dill-1.rmsh", 1},       {"cuboid_lines-1.rmsh", 1}};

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

RefPtr<Node> stateNode(States states)
{
    switch (states) {
    case DEFAULT_STATES:
        return nullptr;
    case NO_DEPTH:
        return new DepthStencilStateNode(depth(false, false));
    case ALPHA_OVER_SKY:
        return new BlendDepthStencilStateNode(depth(false, false), blend(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA));
    case NO_CULLING:
        return new RasterizerStateNode(noCulling());
    case ALPHA_CUT:
        return new AllStatesNode(depth(true, true, CMP_LESS), blend(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA),
                                 noCulling());
    case ALPHA_SPRITES:
        return new AllStatesNode(depth(true, true), blend(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA), noCulling());
    case ADDITIVE:
        return new AllStatesNode(depth(true, false), blend(BLEND_ONE, BLEND_ONE), noCulling());
    case ALPHA_ADDITIVE:
        return new AllStatesNode(depth(true, false), blend(BLEND_SRC_ALPHA, BLEND_ONE), noCulling());
    case DARKENING:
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

template <size_t N>
RefPtr<Node> samplerNode(PartResources& resources, const RefPtr<Program>& program, const Sampler (&samplers)[N])
{
    SampleSetBuilder builder;
    builder.setProgram(program);
    builder.newSamplerSet();
    for (const Sampler& sampler : samplers) {
        if (!sampler.name)
            break;
        RefPtr<Texture> texture = resources.texture(sampler.texture);
        if (!texture || !builder.mapSampler(sampler.name, texture))
            return nullptr;
    }
    return new SamplerSetNode(builder.getSamplerSet());
}

RefPtr<UniformBuffer> blockRing(const Program& program, const char* block)
{
    RefPtr<UniformBuffer> ring = new UniformBuffer();
    ring->setBlockSize(program.getUniformBlock(block).dataSize);
    // A frame writes the next block while the previous ones may still be read.
    ring->setBlockCount(3);
    ring->create();
    ring->bind();
    const bool allocated = ring->allocate(BufferObject::USAGE_STREAM_DRAW);
    ring->unbind();
    return allocated ? ring : nullptr;
}

bool hasChannels(const LightwaveItem& item, int count)
{
    for (int c = 0; c < count; ++c)
        if (!item.channels[c])
            return false;
    return true;
}

} // namespace

RefPtr<Scene> WaterIsland::createScene()
{
    RefPtr<LightwaveSceneLoader> loader = new LightwaveSceneLoader();
    loader->m_tempo = 160.f;
    if (!loader->load(kSceneFile) || !checkItems(*loader))
        return nullptr;

    PartResources resources("WaterIsland");
    for (const Branch& branch : kBranches) {
        resources.program(branch.program);
        for (const Sampler& sampler : branch.samplers)
            if (sampler.name)
                resources.texture(sampler.texture);
    }
    for (const auto* set : {kShore, kHighGround, kStones, kCuboidSides, kCuboidBlocks})
        for (size_t i = 0; i < 3; ++i)
            resources.texture(set[i].texture);
    for (const MeshNeed& mesh : kMeshes)
        resources.mesh(mesh.name, mesh.bins);
    m_fbo = resources.framebuffer("backbuffer");
    m_freezeTarget = resources.framebuffer("freeze_frames");
    if (!resources.complete())
        return nullptr;

    m_blitEngine = new BlitEngine();
    if (!m_blitEngine->initiate("color_map5.png"))
        return nullptr;
    m_blitEngine->setEffect(CompositeRecord::EFFECT_GLOW, true);
    m_blitEngine->setPassCount(CompositeRecord::EFFECT_GLOW, 4);
    m_blitEngine->setGlowColor({0.75f, 0.75f, 0.75f, 1.3333334f});
    m_lensFlare = new LensFlare();
    if (!m_lensFlare->initiate(1.f) || !initiateSkyAndSea() || !radialWaterMesh())
        return nullptr;
    createCreatures(*loader);
    if (!createIslandPipes(*loader) || !readParameterFile())
        return nullptr;
    createLightBalls();
    if (!createFlowerBed())
        return nullptr;
    createCircles();
    createFreezeFrames();
    RefPtr<Node> root = createBranches(*loader);
    if (!root)
        return nullptr;
    // The freeze camera comes last among the cameras and looks at the cuboid.
    m_freezeCamera = new LookAtCamera(45.f, 1.f, 1024.f, m_cuboid);
    m_freezeCamera->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    m_cameras.push_back(m_freezeCamera);

    m_initialCreatures = m_creatures;
    m_initialBubbles = m_bubbles->m_particles;
    m_initialLightBalls = m_lightBalls->m_particles;
    m_initialRandom = m_random;
    m_camera = m_cameras.front();
    RefPtr<Scene> scene = new Scene();
    scene->setRoot(root);
    return scene;
}

bool WaterIsland::checkItems(const LightwaveSceneLoader& loader) const
{
    const std::vector<LightwaveItem>& items = loader.m_items;
    if (items.size() < kItemCount) {
        Log::instance().writeFormatted("WaterIsland: %s has %zu items, needs %zu (trees, path, pipes, cameras)",
                                       kSceneFile, items.size(), kItemCount);
        return false;
    }
    const size_t firstCamera = items.size() - SCENE_CAMERA_COUNT;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool tree = i >= kFirstTree && i < kFirstTree + kTreeCount;
        const bool pipe = i >= kFirstPipe && i < kFirstPipe + kPipeCount;
        const int needed = pipe ? 3 : (tree || i == kCuboidPath || i >= firstCamera) ? 6 : 0;
        if (!hasChannels(items[i], needed)) {
            Log::instance().writeFormatted("WaterIsland: %s item %zu lacks one of its first %d channels", kSceneFile, i,
                                           needed);
            return false;
        }
    }
    return true;
}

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

void WaterIsland::createCreatures(const LightwaveSceneLoader& loader)
{
    static const Vec3 kAnchorOffsets[CREATURE_COUNT] = {
        {0, 1.85f, 0},        {0, -1.85f, 0},      {1.85f, 0, 0},         {-1.85f, 0, 0},       {0, 0, 1.85f},
        {0, 0, -1.85f},       {1.5f, 1.5f, 1.5f}, {-1.5f, 1.5f, -1.5f}, {-1.5f, -1.5f, 1.5f}, {1.5f, -1.5f, -1.5f}};
    // The cuboid's pose on its path at the part's first beat, before the waves lift it.
    RefPtr<Node> pose = new Group();
    pose->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
    pose->addController(new PositionRotationController(loader.m_items[kCuboidPath].channels));
    pose->update(FIRST_BEAT);
    const Mat4& world = pose->getWorldMatrix();

    m_bubbles = new ParticleSystem();
    m_bubbles->initiate(CREATURE_COUNT * BUBBLES_PER_CREATURE);
    m_flagellum = new Flagellum();
    m_flagellum->initiate();
    m_creatures.assign(CREATURE_COUNT, IslandCreature());
    for (int i = 0; i < CREATURE_COUNT; ++i) {
        IslandCreature& c = m_creatures[size_t(i)];
        c.anchorOffset = kAnchorOffsets[i];
        c.anchor = world.transformPoint(c.anchorOffset);
        c.direction = normalize(c.anchorOffset);
        c.phase = float(i) / math::kPi;
        c.swayPhase = randomSigned(m_random) * (1.f / math::kPi);
        c.swaySpeed = randomSigned(m_random) + 4.f;
        c.previousAnchor = c.anchor + c.direction;
        m_flagellum->setCreature(i, c.anchor, 0.5f, 0.5f, c.direction);
        for (int k = 0; k < BUBBLES_PER_CREATURE; ++k) {
            Particle& p = m_bubbles->m_particles[size_t(i * BUBBLES_PER_CREATURE + k)];
            p.position = c.anchor;
            p.normal = c.anchor;
            p.normal.x += 10.f * randomSigned(m_random);
            p.normal.y = 0.f;
            p.normal.z -= 10.f * randomSigned(m_random);
            p.tangent.x = 0.125f * randomSigned(m_random) + 0.5f;
            p.tangent.y = 1.f;
            p.tangent.z = 0.f;
            p.color.x = 0.f;
            p.color.y = 8.f * std::fabs(randomSigned(m_random)) + 8.f;
            p.color.z = 32.f * randomSigned(m_random) + FIRST_BEAT;
        }
    }
}

bool WaterIsland::createIslandPipes(const LightwaveSceneLoader& loader)
{
    std::vector<RefPtr<PipeFunctor>> functors;
    std::vector<Vec2> spans;
    for (int i = kFirstPipe; i < kFirstPipe + kPipeCount; ++i) {
        const LightwaveItem& item = loader.m_items[size_t(i)];
        RefPtr<IslandEnvelopePipe> pipe = new IslandEnvelopePipe(item.channels[0], item.channels[1], item.channels[2]);
        spans.emplace_back(pipe->getStartTime(), pipe->getEndTime());
        functors.push_back(pipe);
    }
    Pipe pipe;
    pipe.m_outlineScale = 0.25f;
    pipe.m_subdivisions = 12;
    pipe.m_segments = 6;
    pipe.m_uRange = pipe.m_vRange = 1.f;
    pipe.m_a = pipe.m_b = pipe.m_m = pipe.m_n1 = pipe.m_n2 = pipe.m_n3 = 1.f;
    RefPtr<Mesh> mesh = pipe.create(functors, spans);
    if (!mesh) {
        Log::instance().writeFormatted("WaterIsland: the island's pipes from %s cannot be made", kSceneFile);
        return false;
    }
    MeshLibrary::instance().add("IslandPipes", mesh);
    return true;
}

bool WaterIsland::readParameterFile()
{
    ParameterFile file;
    if (!file.open("WaterIsland"))
        return false;
    const std::string& name = file.getFileName();
    if (!file.check(m_blitEngine->readFromStream(file.stream(), name), "composite"))
        return false;
    // The depth-of-field blur always runs two passes, whatever the file holds.
    m_blitEngine->setPassCount(CompositeRecord::EFFECT_BLUR, 2);
    std::vector<RefPtr<Envelope>> envelopes;
    if (!file.check(m_atmosphere->readFromStream(file.stream(), name), "atmosphere") ||
        !file.check(m_water->readFromStream(file.stream(), name), "water") ||
        !file.readEnvelopes(ENVELOPE_COUNT, envelopes) || !file.close())
        return false;
    for (int i = 0; i < ENVELOPE_COUNT; ++i)
        m_envelopes[size_t(i)] = envelopes[size_t(i)];
    return true;
}

void WaterIsland::createLightBalls()
{
    m_lightBalls = new ParticleSystem();
    m_lightBalls->initiate(STONE_COUNT);
    for (Particle& p : m_lightBalls->m_particles) {
        const float u1 = randomSigned(m_random), u2 = randomSigned(m_random), u3 = randomSigned(m_random);
        const float u4 = randomSigned(m_random), u5 = randomSigned(m_random);
        p.position = Vec3(0.f, 3.f, -200.f);
        p.normal = Vec3(10.f * u1, 0.f, 10.f * u2 - 200.f);
        p.tangent = Vec3(0.125f * u3 + 1.5f, 1.f, 0.f);
        p.color = Vec3(0.f, 8.f * std::fabs(u4) + 8.f, 32.f * u5 + 160.f);
    }
}

bool WaterIsland::createFlowerBed()
{
    std::vector<Vec3> roots;
    if (!FlowerBedFile::read(kFlowerBedFile, roots))
        return false;
    m_flowers = new ParticleSystem();
    m_flowers->initiate(int(roots.size()));
    std::vector<RefPtr<PipeFunctor>> functors;
    for (size_t i = 0; i < roots.size(); ++i) {
        RefPtr<FlowerBedFunctor> stalk = new FlowerBedFunctor(roots[i]);
        Vec3 top;
        float scale = 0.f;
        stalk->evaluate(top, 0.9f, scale);
        Particle& p = m_flowers->m_particles[i];
        p.position = p.color = top;
        p.normal = normalize(Vec3(top.x, 0.f, top.z)) * 10.f;
        p.tangent = Vec3(0.3f, 0.f, math::sqrt(top.x * top.x + top.z * top.z) / 14.f);
        functors.push_back(stalk);
    }
    Pipe pipe;
    pipe.m_outlineScale = 0.0625f;
    pipe.m_subdivisions = 6;
    pipe.m_segments = 8;
    pipe.m_uRange = pipe.m_vRange = 1.f;
    pipe.m_a = pipe.m_b = pipe.m_m = pipe.m_n1 = pipe.m_n2 = pipe.m_n3 = 1.f;
    RefPtr<Mesh> mesh = pipe.create(functors, std::vector<Vec2>(functors.size(), Vec2(0.f, 1.f)));
    if (!mesh) {
        Log::instance().writeFormatted("WaterIsland: the flower bed from %s cannot be made", kFlowerBedFile);
        return false;
    }
    MeshLibrary::instance().add("FlowerBed", mesh);
    return true;
}

void WaterIsland::createCircles()
{
    m_circles = new ParticleSystem();
    m_circles->initiate(CIRCLE_COUNT);
    uint32_t state = 12345678u;
    for (int j = 0; j < CIRCLE_COUNT; ++j) {
        const float f = float(j) / float(CIRCLE_COUNT - 1);
        const float u1 = randomSigned(state), u2 = randomSigned(state);
        const float a = 0.05f * std::fabs(u1) + float(j % 32) / 31.f * math::kPi;
        const float r = (0.25f * u2 + 0.5f) * 60.f;
        Particle& p = m_circles->m_particles[size_t(j)];
        p.position = Vec3(math::cos(a) * r, math::sin(a) * r, 350.f * f - 390.f);
        p.normal = p.color = Vec3();
        randomSigned(state);
        randomSigned(state);
        const float u = randomSigned(state);
        p.tangent = Vec3((0.4f * u + 0.6f) * 0.1f, 1.f, 1.f);
    }
    m_circles->upload();
}

void WaterIsland::createFreezeFrames()
{
    m_freezeFrames.clear();
    m_freezeParticles = new ParticleSystem();
    m_freezeParticles->initiate(FREEZE_FRAME_COUNT);
    for (int n = 0; n < FREEZE_FRAME_COUNT; ++n) {
        const FreezeFrame frame = FreezeFrame::inTile(kFreezeBeats[n], n);
        m_freezeFrames.push_back(frame);
        Particle& p = m_freezeParticles->m_particles[size_t(n)];
        p.position = Vec3();
        p.normal = Vec3(frame.uMin, frame.vMax, 0.f);
        p.color = Vec3(frame.uMax, frame.vMin, 0.f);
        p.tangent = Vec3(0.f, 1.f, 1.f);
    }
}

RefPtr<Node> WaterIsland::createBranches(const LightwaveSceneLoader& loader)
{
    PartResources resources("WaterIsland");
    MeshLibrary& meshes = MeshLibrary::instance();
    const LightwaveItem& path = loader.m_items[kCuboidPath];
    RefPtr<Node> root = new Group();
    root->setMask(kAllBits);

    for (int b = 0; b < BRANCH_COUNT; ++b) {
        const Branch& branch = kBranches[b];
        const RefPtr<Program> program = resources.program(branch.program);
        RefPtr<Node> programNode = append(root, new ProgramNode(program, false));
        if (branch.stop >= branch.start)
            programNode->addController(new StartStopController(branch.start, branch.stop));
        RefPtr<Node> top = programNode;
        if (branch.blocks == ATMOSPHERE) {
            top = append(top, new UniformBlockNode(program->getUniformBlock("AtmosphereModel").index, m_atmosphereBuffer));
        } else if (branch.blocks == (WATER | ATMOSPHERE)) {
            const int am = program->getUniformBlock("AtmosphereModel").index;
            const int gwm = program->getUniformBlock("GerstnerWaveModel").index;
            ASSERT(am != gwm);
            RefPtr<MultipleUniformBlockNode> blocks = new MultipleUniformBlockNode();
            blocks->addUniformBlock(m_atmosphereBuffer, am);
            blocks->addUniformBlock(m_waterBuffer, gwm);
            top = append(top, blocks);
        }
        if (RefPtr<Node> states = stateNode(branch.states))
            top = append(top, states);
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
            append(top, new SimpleModel(radialWaterMesh(), true, -1));
            break;
        case B_RIBBONS:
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
            RefPtr<Node> stones = append(append(top, new Model(rocks)), stoneSet);
            stoneSet->setMask(kAllBits);
            uint32_t state = 0xDEADBEEFu;
            for (int i = 0; i < STONE_COUNT; ++i) {
                float u[7];
                for (float& v : u)
                    v = randomSigned(state);
                const float h = 25.f * std::fabs(u[0]) + 1.f;
                const float radius = (h - 5.f) / 20.f * 15.f + 10.f + 0.5f * u[2];
                const float angle = 2.f * math::kPi * u[1];
                const float scale = 0.8f * std::fabs(u[3]) + 0.2f;
                RefPtr<Node> stone = append(stones, new SubModel(rocks->getIndexBin(i % rocks->getIndexBinCount())));
                stone->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION | Transform::T_SCALE);
                stone->setPosition(Vec3(math::sin(angle) * radius, h, math::cos(angle) * radius));
                stone->setRotation(Vec3(u[6], u[5], u[4]));
                stone->setScale(Vec3(scale, scale, scale));
                Particle& ball = m_lightBalls->m_particles[size_t(i)];
                ball.position = stone->getTransform().position;
                ball.normal = Vec3(0.f, 20.f, 0.f);
                ball.tangent.x = 2.f;
            }

            const RefPtr<Mesh>& cuboidMesh = meshes.find("cuboid2-1.rmsh");
            m_cuboid = append(top, new Model(cuboidMesh));
            m_cuboid->setMask(1);
            m_cuboid->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
            m_cuboid->addController(new CuboidController(path.channels, m_water, m_envelopes[ENV_CUBOID_TIME]));
            append(m_cuboid, sideSet)->setMask(1);
            append(m_cuboid, blockSet)->setMask(1);
            for (int k = 0; k < 4; ++k) {
                RefPtr<Node> side = append(sideSet, new SubModel(cuboidMesh->getIndexBin(k)));
                side->setMask(1);
                side->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
                side->addController(
                    new CuboidSideController(m_envelopes[ENV_SIDE_BUMP], k, m_envelopes[ENV_SIDE_SPIN]));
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
                trunk->setPosition(Vec3(item.channels[0]->evaluate(0.f), item.channels[1]->evaluate(0.f),
                                        item.channels[2]->evaluate(0.f)));
                trunk->setRotation(Vec3(item.channels[3]->evaluate(0.f), item.channels[4]->evaluate(0.f),
                                        item.channels[5]->evaluate(0.f)));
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
            append(top, new DrawableParticleSystem(m_bubbles));
            break;
        case B_SHOCKWAVE: {
            RefPtr<Node> wave = append(top, new SimpleModel(meshes.find("dill-1.rmsh"), true, -1));
            wave->setFlags(Transform::T_TRANSLATION);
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
    return resources.complete() ? root : nullptr;
}
