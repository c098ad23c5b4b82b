// The opening part's particle layouts and its belt's rocks: pictures of any
// size on their cylinder, the butterfly, the star shell, the spiral swallowed and sprayed by
// the sun, the bursts with their echo.
#include "parts/DebrisController.h"
#include "parts/SpaceParticles.h"

#include "scenegraph/Group.h"
#include "support/TestGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float distance(const Vec3& a, const Vec3& b)
{
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A grey picture, rows bottom up, with the given red bytes.
DecodedImage picture(int width, int height, const std::vector<uint8_t>& red)
{
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.channels = 3;
    for (uint8_t r : red)
        image.pixels.insert(image.pixels.end(), {r, r, r});
    return image;
}

// Particle systems keep their records in a vertex buffer: a context must be current.
class SpaceLayouts : public GLTest
{
};

} // namespace

TEST_F(SpaceLayouts, PicturesOfAnySizeLieOnTheirCylinder)
{
    // Span 0.5 from angle 1 on a cylinder of radius 10. Columns spread over the span from
    // the middle column out, rows 0.25 apart about the middle row, the radius bent by up to
    // ten degrees at the top and bottom.
    struct Lit
    {
        float angle, height, radius, size, brightness;
    };
    struct Case
    {
        const char* what;
        DecodedImage image;
        std::vector<Lit> lit;
    };
    const float bent = 10.0f * std::cos(0.17453292f);
    const Case cases[] = {
        {"one pixel", picture(1, 1, {255}), {{1.0f, 0.0f, 10.0f, 0.125f, 1.0f}}},
        {"one column", picture(1, 3, {255, 0, 51}),
         {{1.0f, -0.25f, bent, 0.125f, 1.0f}, {1.0f, 0.25f, bent, 0.025f, 0.2f}}},
        {"one row", picture(5, 1, {255, 0, 0, 0, 255}), {{0.5f, 0.0f, 10.0f, 0.125f, 1.0f}, {1.5f, 0.0f, 10.0f, 0.125f, 1.0f}}},
        {"two rows", picture(4, 2, {0, 0, 255, 0, 255, 0, 0, 0}),
         {{1.0f, -0.25f, bent, 0.125f, 1.0f}, {0.5f, 0.0f, 10.0f, 0.125f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<ParticleSystem> system = SpaceParticles::fromImage(c.image, 0.5f, 1.0f, 10.0f);
        ASSERT_TRUE(system);
        const std::vector<Particle>& p = system->m_particles;
        ASSERT_EQ(p.size(), 2 * c.lit.size()) << "one particle per lit pixel and its echo";
        for (size_t k = 0; k < c.lit.size(); ++k) {
            SCOPED_TRACE(k);
            const Lit& want = c.lit[k];
            ASSERT_TRUE(finite(p[k].position));
            EXPECT_NEAR(std::atan2(p[k].position.x, p[k].position.z), want.angle, 1e-5f);
            EXPECT_NEAR(std::hypot(p[k].position.x, p[k].position.z), want.radius, 1e-4f);
            EXPECT_FLOAT_EQ(p[k].position.y, want.height);
            EXPECT_NEAR(p[k].tangent.x, want.size, 1e-6f);
            EXPECT_NEAR(p[k].tangent.y, want.brightness, 1e-6f);
            EXPECT_EQ(p[k].normal, p[k].position) << "the rest position";
            EXPECT_EQ(p[k + c.lit.size()].position, p[k].position) << "the echo starts as a copy";
        }
    }
    EXPECT_FALSE(SpaceParticles::fromImage(picture(2, 1, {0, 0}), 0.5f, 1.0f, 10.0f)) << "nothing lit";
    EXPECT_FALSE(SpaceParticles::fromImage(picture(0, 0, {}), 0.5f, 1.0f, 10.0f)) << "no pixels";
}

TEST_F(SpaceLayouts, TheButterflyIsAClosedCurveWithItsEcho)
{
    // Scale 3 (k = 1.5), depth 10.25: the curve starts and ends at t = 0 and 24 pi, where
    // rho = e - 2 and the point sits on the axis, 10.25 k behind the centre.
    const float start = -(std::exp(1.0f) - 2.0f) * 1.5f;
    for (int count : {2, 64, 4096}) {
        SCOPED_TRACE(count);
        RefPtr<ParticleSystem> system = SpaceParticles::butterfly(count, 3.0f, 10.25f);
        const std::vector<Particle>& p = system->m_particles;
        ASSERT_EQ(p.size(), size_t(count));
        const size_t half = p.size() / 2;
        for (size_t j : {size_t(0), half - 1}) {
            EXPECT_NEAR(p[j].position.x, start, 1e-3f) << j;
            EXPECT_NEAR(p[j].position.y, 0.0f, 1e-3f) << j;
            EXPECT_NEAR(p[j].position.z, -10.25f * 1.5f, 1e-3f) << j;
        }
        for (size_t j = 0; j < half; ++j) {
            ASSERT_TRUE(finite(p[j].position)) << j;
            // The depth data: |u| k / 2 and the depth, so that the burst folds the wings back.
            EXPECT_NEAR(p[j].color.x, std::fabs(p[j].position.y) * 0.5f, 1e-4f) << j;
            EXPECT_FLOAT_EQ(p[j].color.y, -10.25f * 1.5f) << j;
            EXPECT_GE(p[j].tangent.y, 0.2f) << j;
            EXPECT_LE(p[j].tangent.y, 1.0f) << j;
            EXPECT_FLOAT_EQ(p[j].tangent.x, p[j].tangent.y * 0.125f) << j;
            EXPECT_EQ(p[j + half].position, p[j].position) << j;
        }
    }
}

TEST_F(SpaceLayouts, TheStarShellStaysBetweenItsRadiiAndSizes)
{
    RefPtr<ParticleSystem> first = SpaceParticles::starShell(512, 600.0f, 800.0f, 10.0f, 50.0f);
    RefPtr<ParticleSystem> second = SpaceParticles::starShell(512, 600.0f, 800.0f, 10.0f, 50.0f);
    ASSERT_EQ(first->m_particles.size(), 512u);
    float nearest = 1e9f, farthest = 0.0f;
    for (size_t i = 0; i < 512; ++i) {
        const Particle& p = first->m_particles[i];
        const float r = distance(p.position, Vec3());
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        EXPECT_GE(p.tangent.x, 10.0f);
        EXPECT_LE(p.tangent.x, 50.0f);
        EXPECT_GE(p.tangent.y, 0.0f);
        EXPECT_LE(p.tangent.y, 1.0f);
        EXPECT_EQ(p.position, second->m_particles[i].position) << "the same sky every time";
    }
    EXPECT_GE(nearest, 600.0f - 0.01f);
    EXPECT_LE(farthest, 800.0f + 0.01f);
    EXPECT_GT(farthest - nearest, 150.0f) << "spread through the shell";
}

TEST_F(SpaceLayouts, TheSpiralUnwindsIsSwallowedAndSpraysOut)
{
    const Vec3 sun(12.0f, 45.0f, -88.0f);
    RefPtr<ParticleSystem> spiral = new ParticleSystem();
    ASSERT_TRUE(spiral->initiate(2048));
    const std::vector<Particle>& p = spiral->m_particles;

    // Just before the burst: nearly eight turns, the arm tips near radius 4 * 8 pi, the two
    // arms point-symmetric, the sun in its place at its small size.
    SpaceParticles::layOutSpiral(*spiral, 31.99f, sun);
    EXPECT_NEAR(distance(p[1023].position, Vec3()), 4.0f * 8.0f * kPi, 0.5f);
    for (size_t i = 0; i < 1023; i += 31) {
        const Vec3 sum = p[i].position + p[i + 1024].position;
        EXPECT_LT(distance(sum, Vec3()), 1e-3f) << i;
    }
    EXPECT_EQ(p.back().position, sun);
    EXPECT_FLOAT_EQ(p.back().tangent.x, 1.0f);

    // Just before the spray: every particle has reached the sun.
    SpaceParticles::layOutSpiral(*spiral, 37.99f, sun);
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_LT(distance(p[i].position, sun), 1e-3f) << i;

    // The spray: each particle on its way from the sun to a point 10-20 (first group) or
    // 20-50 (second group) from the planet, as far along as it has faded.
    for (float beat : {38.0f, 41.3f, 90.0f}) {
        SCOPED_TRACE(beat);
        SpaceParticles::layOutSpiral(*spiral, beat, sun);
        EXPECT_EQ(p.back().position, sun) << "the sun keeps its place";
        EXPECT_FLOAT_EQ(p.back().tangent.x, 11.0f) << "and its full size";
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            const float q = 1.0f - p[i].tangent.y;
            ASSERT_GE(q, 0.0f) << i;
            ASSERT_LT(q, 1.0f) << i;
            ASSERT_GE(p[i].tangent.x, 0.0f) << i;
            ASSERT_LE(p[i].tangent.x, 0.2f) << i;
            if (q < 0.1f)
                continue;
            const Vec3 target = (p[i].position - sun * (1.0f - q)) * (1.0f / q);
            const float r = distance(target, Vec3());
            const float inner = i < 1024 ? 10.0f : 20.0f, outer = i < 1024 ? 20.0f : 50.0f;
            ASSERT_GE(r, inner - 0.05f) << i;
            ASSERT_LE(r, outer + 0.05f) << i;
        }
    }
}

TEST_F(SpaceLayouts, BurstsTurnFadeAndEcho)
{
    // One lit particle 10 units out along X and its echo; the window is 100..116.
    RefPtr<ParticleSystem> system = new ParticleSystem();
    ASSERT_TRUE(system->initiate(2));
    system->m_particles[0].normal = system->m_particles[0].position = Vec3(10.0f, 1.0f, 0.0f);
    system->m_particles[0].tangent = Vec3(0.125f, 1.0f, 1.0f);
    system->m_particles[1] = system->m_particles[0];
    const std::vector<Particle>& p = system->m_particles;
    struct Case
    {
        float beat, twist, push;
        Vec3 position;
        float brightness;
        float echoDistance, echoSize;
    };
    const float reach = std::sqrt(101.0f);
    const Case cases[] = {
        {100.0f, 0.0f, 0.0f, Vec3(10.0f, 1.0f, 0.0f), 0.0f, reach, 0.0f},     // starts dark
        {104.0f, 1.0f, 0.0f, Vec3(0.0f, 1.0f, 10.0f), 0.68359375f, reach, 0.125f}, // a quarter turn
        {108.0f, 0.5f, 2.0f, Vec3(-10.0f, 1.0f, 0.0f), 1.0f, reach + 2.0f, 0.0625f},
        {116.0f, 2.0f, 3.0f, Vec3(10.0f, 1.0f, 0.0f), 0.0f, reach + 3.0f, 0.125f}, // dark again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beat);
        SpaceParticles::burst(*system, c.beat, 2.0f * kPi, 100.0f, 116.0f, c.twist, c.push, false);
        EXPECT_LT(distance(p[0].position, c.position), 1e-4f);
        EXPECT_NEAR(p[0].tangent.y, c.brightness, 1e-5f);
        EXPECT_NEAR(distance(p[1].position, Vec3()), c.echoDistance, 1e-4f) << "pushed out";
        EXPECT_NEAR(p[1].tangent.x, c.echoSize, 1e-6f) << "the twist sizes the echo";
    }

    // The butterfly's depth follows its wings: at g = 1/16 they are folded back the most.
    system->m_particles[0].color = Vec3(2.0f, -15.0f, 0.0f);
    SpaceParticles::burst(*system, 101.0f, 0.0f, 100.0f, 116.0f, 0.0f, 0.0f, true);
    EXPECT_NEAR(p[0].position.z, -17.0f, 1e-4f);
    SpaceParticles::burst(*system, 102.0f, 0.0f, 100.0f, 116.0f, 0.0f, 0.0f, true);
    EXPECT_NEAR(p[0].position.z, -15.0f, 1e-4f);
}

TEST_F(SpaceLayouts, RocksLeaveTheCentreInTheBeatAfterTheBurst)
{
    const Vec3 rest(80.0f, 2.0f, -40.0f), rotation(0.5f, 1.0f, 1.5f), spin(0.1f, -0.2f, 0.05f);
    RefPtr<DebrisController> debris = new DebrisController(rest, rotation, spin);
    RefPtr<Group> rock = new Group();
    struct Case
    {
        float beat, out;
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{31.99f, 0.0f}, Case{32.5f, 0.5f}, Case{33.0f, 1.0f}, Case{150.0f, 1.0f}}) {
        SCOPED_TRACE(c.beat);
        debris->update(*rock, c.beat);
        EXPECT_LT(distance(rock->getTransform().position, rest * c.out), 1e-4f);
        EXPECT_LT(distance(rock->getTransform().rotation, rotation + spin * c.beat), 1e-4f);
    }
}
