// The laser the charging machine fires.
#include "parts/LaserBeam.h"

#include "scenegraph/Group.h"
#include "scenegraph/NodeConnector.h"
#include "scenegraph/SceneFixture.h"

#include <cmath>

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A gun on a mount: the mount at `mount` turned by `rotation`, the gun one unit up its y.
struct Gun
{
    RefPtr<Scene> scene = new Scene();
    RefPtr<Node> mount = new Group();
    RefPtr<Node> gun = new Group();

    Gun(const Vec3& at, const Vec3& rotation)
    {
        mount->setFlags(Transform::T_TRANSLATION | Transform::T_ROTATION);
        mount->setPosition(at);
        mount->setRotation(rotation);
        gun->setFlags(Transform::T_TRANSLATION);
        gun->setPosition(Vec3(0.0f, 1.0f, 0.0f));
        NodeConnector::insertChildSibling(mount, gun, true);
        scene->setRoot(mount);
        scene->update(mount);
    }
};

} // namespace

TEST(LaserBeamAxes, EveryBeamGetsTwoAxesAcrossIt)
{
    const struct
    {
        Vec3 from, to;
        Vec3 direction;
    } cases[] = {
        {{0, 5, 0}, {0, 3, 0}, {0, -1, 0}},   // straight down: (-dir.z, 0, dir.x) has no length
        {{1, 1, 1}, {1, 9, 1}, {0, 1, 0}},    // straight up
        {{2, 2, 2}, {2, 2, 2}, {0, -1, 0}},   // no beam at all
        {{0, 0, 0}, {-3, 0, 4}, {-0.6f, 0, 0.8f}},
        {{0, 0, 0}, {1, -1, 0}, {0.70710677f, -0.70710677f, 0}},
    };
    for (const auto& c : cases) {
        Vec3 direction, s1, s2;
        LaserBeam::beamAxes(c.from, c.to, direction, s1, s2);
        ASSERT_TRUE(finite(direction) && finite(s1) && finite(s2));
        EXPECT_NEAR(direction.x, c.direction.x, 1e-6f);
        EXPECT_NEAR(direction.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(direction.z, c.direction.z, 1e-6f);
        EXPECT_NEAR(length(s1), 1.0f, 1e-5f);
        EXPECT_NEAR(length(s2), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(s1, direction), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(s2, direction), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(s1, s2), 0.0f, 1e-5f);
    }
}

using LaserBeamTest = SceneTest;

TEST_F(LaserBeamTest, SparksFlyTwentyUnitsDownTheBeamAndStopBeingBornWhenItIsOff)
{
    // A vertical beam: the mount unturned, so its -y points straight down from the gun.
    Gun vertical(Vec3(3.0f, 10.0f, -2.0f), Vec3());
    RefPtr<LaserBeam> laser = new LaserBeam();
    ASSERT_TRUE(laser->create(vertical.gun));
    const Vec3 muzzle = vertical.gun->getWorldPosition();
    LaserBeam::State state = laser->startState();
    // Births on the grid of steps; each step's sparks posed at the step and half way to the next.
    const float step = 1.0f / 32.0f;
    for (float beat = 530.0f; beat < 540.0f; beat += step) {
        laser->step(state, beat, 1.0f);
        for (float at : {beat, beat + 0.5f * step}) {
            laser->pose(state, at, 1.0f);
            for (const Particle& spark : laser->getParticles()->m_particles) {
                ASSERT_TRUE(finite(spark.position) && finite(spark.normal)) << "beat " << at;
                const float life = spark.tangent.z;
                // Alive at a step; between steps a spark may have run a little past its end.
                ASSERT_GE(life, 0.0f);
                ASSERT_LE(life, at == beat ? 1.0f : 1.0f + 0.5f * step * 2.0f) << "beat " << at;
                // Down the beam by 20 units over its life; sideways within 2.75 times 1.6.
                EXPECT_NEAR(spark.position.y, muzzle.y - 20.0f * life, 1e-3f);
                const float sideways = std::hypot(spark.position.x - muzzle.x, spark.position.z - muzzle.z);
                EXPECT_LE(sideways, 2.75f * 1.6f + 1e-3f);
                EXPECT_EQ(spark.tangent.y, 1.0f);
            }
        }
    }
    // Off: nothing is born again; every spark shows the value 0 and keeps flying out.
    const LaserBeam::State before = state;
    laser->step(state, 545.0f, 0.0f);
    laser->pose(state, 545.0f, 0.0f);
    for (size_t i = 0; i < before.sparks.size(); ++i) {
        const Particle& spark = laser->getParticles()->m_particles[i];
        EXPECT_EQ(state.sparks[i].color.x, before.sparks[i].color.x) << "spark " << i << " was born again";
        EXPECT_EQ(spark.tangent.y, 0.0f);
        EXPECT_GT(spark.tangent.z, 1.0f);
    }
    EXPECT_EQ(state.random, before.random) << "a step with the laser off draws no random numbers";
}

TEST_F(LaserBeamTest, APieceWithoutParentOrASecondPieceIsRefused)
{
    LogCapture log;
    RefPtr<Node> loose = new Group();
    RefPtr<LaserBeam> laser = new LaserBeam();
    EXPECT_FALSE(laser->create(loose));
    EXPECT_FALSE(laser->create(nullptr));
    Gun gun(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(laser->create(gun.gun));
    EXPECT_FALSE(laser->create(gun.gun));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"LaserBeam: the laser's piece has no parent to aim it",
                                                     "LaserBeam: the laser's piece has no parent to aim it",
                                                     "LaserBeam: a second piece would fire the laser"}));
}

TEST_F(LaserBeamTest, TheBeamReachesFromThePieceDownItsAimAndGrowsWithTheCharge)
{
    // A beam along world -y from the gun, as in the sparks' test.
    Gun vertical(Vec3(3.0f, 10.0f, -2.0f), Vec3());
    RefPtr<LaserBeam> laser = new LaserBeam();
    ASSERT_TRUE(laser->create(vertical.gun));
    const Vec3 muzzle = vertical.gun->getWorldPosition();
    const LaserBeam::State state = laser->startState();
    const std::vector<Particle>& beam = laser->getBeam()->m_particles;
    ASSERT_EQ(beam.size(), size_t(LaserBeam::BEAM_SEGMENTS));
    float lastWidth[LaserBeam::BEAM_SEGMENTS] = {}, lastStrength = 0.0f;
    for (float value : {0.0f, 0.1f, 0.5f, 1.0f}) {
        laser->pose(state, 560.0f, value);
        for (size_t i = 0; i < beam.size(); ++i) {
            const Particle& segment = beam[i];
            EXPECT_EQ(segment.tangent.z, LaserBeam::BEAM_MARK) << "segment " << i;
            EXPECT_EQ(segment.position, muzzle);
            EXPECT_NEAR(segment.normal.x, muzzle.x, 1e-4f);
            EXPECT_NEAR(segment.normal.y, muzzle.y - LaserBeam::BEAM_REACH, 1e-4f);
            EXPECT_NEAR(segment.normal.z, muzzle.z, 1e-4f);
            // Wider and brighter with the charge; dark while the laser is off.
            EXPECT_GT(segment.tangent.x, lastWidth[i]) << "value " << value;
            lastWidth[i] = segment.tangent.x;
            if (value == 0.0f)
                EXPECT_EQ(segment.tangent.y, 0.0f);
            else
                EXPECT_GT(segment.tangent.y, lastStrength * 0.85f) << "value " << value;
        }
        lastStrength = beam[0].tangent.y;
    }
    // The flicker is drawn from the beat alone: the same beat gives the same beam.
    laser->pose(state, 570.3f, 1.0f);
    const float strength = beam[0].tangent.y;
    laser->pose(state, 561.0f, 1.0f);
    laser->pose(state, 570.3f, 1.0f);
    EXPECT_EQ(beam[0].tangent.y, strength);
    EXPECT_GT(strength, 0.8f);
}
