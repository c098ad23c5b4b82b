// The water island's generated pieces: the creatures and their bubbles, the island's pipes,
// the light balls, the flower bed, the spiral of circles and the snapshot schedule.
#include "parts/WaterIsland.h"

#include "core/DataFolder.h"
#include "core/Log.h"
#include "effects/Pipe.h"
#include "io/MeshLibrary.h"
#include "math/MathUtil.h"
#include "showformats/FlowerBedFile.h"
#include "parts/FlowerBedFunctor.h"
#include "parts/IslandEnvelopePipe.h"
#include "parts/RandomSigned.h"
#include "parts/WaterIslandData.h"
#include "scene/PositionRotationController.h"
#include "scenegraph/Group.h"

#include <cmath>

using namespace WaterIslandData;

// Places the creatures around the cuboid as it stands at the first beat and scatters their
// bubbles. It draws from m_start.random and runs before createLightBalls(), which goes on with the
// same sequence, so an added or removed draw here shifts the light balls as well.
bool WaterIsland::createCreatures(const LightwaveSceneLoader& loader)
{
    // One offset per creature in the cuboid's own space: six along the axes, then four at
    // alternating corners.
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
    if (!m_bubbles->initiate(CREATURE_COUNT * BUBBLES_PER_CREATURE))
        return false;
    m_flagellum = new Flagellum();
    if (!m_flagellum->initiate())
        return false;
    uint32_t& random = m_start.random;
    m_start.creatures.assign(CREATURE_COUNT, IslandCreature());
    for (int i = 0; i < CREATURE_COUNT; ++i) {
        IslandCreature& c = m_start.creatures[size_t(i)];
        c.anchorOffset = kAnchorOffsets[i];
        c.anchor = world.transformPoint(c.anchorOffset);
        c.direction = normalize(c.anchorOffset);
        c.phase = float(i) / math::kPi;
        c.swayPhase = randomSigned(random) * (1.f / math::kPi);
        c.swaySpeed = randomSigned(random) + 4.f;
        c.previousAnchor = c.anchor + c.direction;
        m_start.chains.setCreature(i, c.anchor, 0.5f, 0.5f, c.direction);
        for (int k = 0; k < BUBBLES_PER_CREATURE; ++k) {
            // Each creature owns a run of 24 neighbouring particles; creature 3 has 72 to 95.
            Particle& p = m_bubbles->m_particles[size_t(i * BUBBLES_PER_CREATURE + k)];
            p.position = c.anchor;
            p.normal = c.anchor;
            p.normal.x += 10.f * randomSigned(random);
            p.normal.y = 0.f;
            p.normal.z -= 10.f * randomSigned(random);
            p.tangent.x = 0.125f * randomSigned(random) + 0.5f;
            p.tangent.y = 1.f;
            p.tangent.z = 0.f;
            p.color.x = 0.f;
            p.color.y = 8.f * std::fabs(randomSigned(random)) + 8.f;
            p.color.z = 32.f * randomSigned(random) + FIRST_BEAT;
        }
    }
    // The carried state gets its own copy, so this must come after the last bubble is filled in.
    m_start.bubbles = m_bubbles->m_particles;
    return true;
}

bool WaterIsland::createIslandPipes(const LightwaveSceneLoader& loader)
{
    // functors and spans run in parallel: entry n of both belongs to scene item 8 + n.
    // checkItems() has already made sure that the three channels read for each item exist.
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
    // createBranches() finds the mesh under this name, so it has to be added before the branches
    // are built.
    MeshLibrary::instance().add("IslandPipes", mesh);
    return true;
}

bool WaterIsland::createLightBalls()
{
    m_lightBalls = new ParticleSystem();
    if (!m_lightBalls->initiate(STONE_COUNT))
        return false;
    uint32_t& random = m_start.random;
    for (Particle& p : m_lightBalls->m_particles) {
        // Drawn into locals one by one, because C++ leaves the order in which a constructor's
        // arguments are evaluated open and the sequence must come out the same everywhere.
        const float u1 = randomSigned(random), u2 = randomSigned(random), u3 = randomSigned(random);
        const float u4 = randomSigned(random), u5 = randomSigned(random);
        // A first place only: createBranches() overwrites position, normal and tangent.x with
        // values for the matching stone, while color and the rest of tangent stay.
        p.position = Vec3(0.f, 3.f, -200.f);
        p.normal = Vec3(10.f * u1, 0.f, 10.f * u2 - 200.f);
        p.tangent = Vec3(0.125f * u3 + 1.5f, 1.f, 0.f);
        p.color = Vec3(0.f, 8.f * std::fabs(u4) + 8.f, 32.f * u5 + 160.f);
    }
    return true;
}

bool WaterIsland::createFlowerBed()
{
    std::vector<Vec3> roots;
    if (!FlowerBedFile::read(DataFolder::file(kFlowerBedFile), roots))
        return false;
    m_flowers = new ParticleSystem();
    if (!m_flowers->initiate(int(roots.size())))
        return false;
    std::vector<RefPtr<PipeFunctor>> functors;
    for (size_t i = 0; i < roots.size(); ++i) {
        RefPtr<FlowerBedFunctor> stalk = new FlowerBedFunctor(roots[i]);
        Vec3 top;
        float scale = 0.f;
        // The flower sits at 0.9 of its stalk, whose mesh below runs from 0 to 1. The scale that
        // comes back is not used.
        stalk->evaluate(top, 0.9f, scale);
        Particle& p = m_flowers->m_particles[i];
        p.position = p.color = top;
        // The horizontal direction away from the island's axis, stretched to length 10.
        p.normal = normalize(Vec3(top.x, 0.f, top.z)) * 10.f;
        // The last component grows with the distance from the axis: a stalk top 7 units out gets
        // 0.5.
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

bool WaterIsland::createCircles()
{
    m_circles = new ParticleSystem();
    if (!m_circles->initiate(CIRCLE_COUNT))
        return false;
    // A fixed seed in a local variable: the circles are the same in each run and leave the carried
    // random sequence alone.
    uint32_t state = 12345678u;
    for (int j = 0; j < CIRCLE_COUNT; ++j) {
        // Divided by the count less one so that both ends are reached: z runs from -390 at j = 0
        // to -40 at j = 2047.
        const float f = float(j) / float(CIRCLE_COUNT - 1);
        const float u1 = randomSigned(state), u2 = randomSigned(state);
        // 32 circles span half a turn, then the angle starts over: j = 31 gives pi, j = 32 gives
        // 0, each plus a small forward jitter.
        const float a = 0.05f * std::fabs(u1) + float(j % 32) / 31.f * math::kPi;
        const float r = (0.25f * u2 + 0.5f) * 60.f;
        Particle& p = m_circles->m_particles[size_t(j)];
        p.position = Vec3(math::cos(a) * r, math::sin(a) * r, 350.f * f - 390.f);
        p.normal = p.color = Vec3();
        // Two draws are thrown away so that the size comes from the fifth draw of each circle;
        // without them all later circles would change.
        randomSigned(state);
        randomSigned(state);
        const float u = randomSigned(state);
        p.tangent = Vec3((0.4f * u + 0.6f) * 0.1f, 1.f, 1.f);
    }
    return m_circles->upload();
}

bool WaterIsland::createFreezeFrames()
{
    m_freezeFrames.clear();
    // The array's own initialiser leaves zeros, which would say that every tile already holds
    // snapshot 0.
    m_tileHolds.fill(-1);
    m_freezeParticles = new ParticleSystem();
    if (!m_freezeParticles->initiate(FREEZE_FRAME_COUNT))
        return false;
    for (int n = 0; n < FREEZE_FRAME_COUNT; ++n) {
        // Entries 0 and 16 share tile 0; their beats are 260 and 225.5, so the later entry is
        // shown first.
        const FreezeFrame frame = FreezeFrame::inTile(kFreezeBeats[n], n);
        m_freezeFrames.push_back(frame);
        Particle& p = m_freezeParticles->m_particles[size_t(n)];
        p.position = Vec3();
        // normal and color carry two opposite corners of the tile, with vMax in the first and vMin
        // in the second.
        p.normal = Vec3(frame.uMin, frame.vMax, 0.f);
        p.color = Vec3(frame.uMax, frame.vMin, 0.f);
        p.tangent = Vec3(0.f, 1.f, 1.f);
    }
    return true;
}
