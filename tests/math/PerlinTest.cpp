/*
 * Checks the noise tables first, then the noise built from them: zero at integers, repeating every
 * 256 units, continuous, and finite for extreme input. The fixture initialises the singleton
 * before each of its tests and destroys it afterwards, so no table state passes from one to the
 * next. The last test drives the singleton's lifetime itself, without the fixture.
 */
#include "math/Perlin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

class PerlinTest : public ::testing::Test
{
protected:
    void SetUp() override { Perlin::instance().init(); }
    void TearDown() override { Perlin::destroy(); }
    const Perlin& noise() const { return Perlin::instance(); }
};

} // namespace

TEST_F(PerlinTest, TablesMatchTheFixedSequence)
{
    // The first entries, computed separately from the C standard's reference generator with seed 1.
    const int permutation[] = {0, 2933, 2248, 3365, 3940, 1502};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(permutation[i], noise().permutation(i)) << "p[" << i << "]";
    // This value and the next are multiples of 1/4096 (-3642 and 2530), which a float holds
    // exactly, so plain equality works; the 2D gradients are allowed some rounding.
    EXPECT_EQ(-0.88916015625f, noise().gradient1(0));
    EXPECT_EQ(0.61767578125f, noise().gradient1(1));
    EXPECT_FLOAT_EQ(0.6071653366f, noise().gradient2(0).x);
    EXPECT_FLOAT_EQ(-0.7945755124f, noise().gradient2(0).y);
    EXPECT_FLOAT_EQ(0.6462473273f, noise().gradient2(1).x);
}

TEST_F(PerlinTest, TablesAreAPermutationWithUnitGradientsAndACopiedTail)
{
    std::vector<int> p;
    for (int i = 0; i < Perlin::B; ++i)
        p.push_back(noise().permutation(i));
    // After sorting, a duplicate or a gap would shift some entry away from its own index.
    std::sort(p.begin(), p.end());
    for (int i = 0; i < Perlin::B; ++i)
        ASSERT_EQ(i, p[i]);
    for (int i = 0; i < Perlin::B; ++i) {
        ASSERT_NEAR(1.f, length(noise().gradient2(i)), 1e-5f) << i;
        ASSERT_NEAR(1.f, length(noise().gradient3(i)), 1e-5f) << i;
        ASSERT_GE(noise().gradient1(i), -1.f);
        ASSERT_LT(noise().gradient1(i), 1.f);
    }
    // The tables reach index 2B + 1, so the sum of two indices below B can be looked up without
    // wrapping.
    for (int i = 0; i < Perlin::B + 2; ++i) {
        ASSERT_EQ(noise().permutation(i), noise().permutation(Perlin::B + i));
        ASSERT_EQ(noise().gradient1(i), noise().gradient1(Perlin::B + i));
        ASSERT_EQ(noise().gradient2(i), noise().gradient2(Perlin::B + i));
        ASSERT_EQ(noise().gradient3(i), noise().gradient3(Perlin::B + i));
    }
}

TEST_F(PerlinTest, ZeroAtLatticePointsAndPeriodic256)
{
    for (int x = -600; x <= 600; x += 7) {
        EXPECT_EQ(0.f, noise().noise1(float(x))) << x;
        for (int y = -300; y <= 300; y += 29)
            EXPECT_EQ(0.f, noise().noise2(Vec2(float(x), float(y)))) << x << ", " << y;
    }
    // Noise that is zero everywhere would pass the period checks, so one non-zero sample is
    // required.
    bool varies = false;
    for (float x : {0.3f, 1.7f, 10.25f, 100.5f, -3.6f, -4100.4f}) {
        float a = noise().noise1(x);
        varies |= a != 0.f;
        EXPECT_NEAR(a, noise().noise1(x + 256.f), 1e-3f) << x;
        EXPECT_NEAR(a, noise().noise1(x - 512.f), 1e-3f) << x;
        Vec2 v(x, 0.5f * x + 0.37f);
        EXPECT_NEAR(noise().noise2(v), noise().noise2(v + Vec2(256.f, -256.f)), 1e-3f) << x;
        EXPECT_LE(std::fabs(noise().noise2(v)), 1.5f);
    }
    EXPECT_TRUE(varies);
}

TEST_F(PerlinTest, ContinuousAcrossCellsAndFiniteEverywhere)
{
    // Also below -4096, where plain truncation would extrapolate instead of interpolating.
    for (float x : {3.f, -2.f, -5000.f}) {
        EXPECT_NEAR(noise().noise1(x - 1e-3f), noise().noise1(x + 1e-3f), 1e-2f) << x;
        EXPECT_NEAR(noise().noise2(Vec2(x - 1e-3f, 0.5f)), noise().noise2(Vec2(x + 1e-3f, 0.5f)), 1e-2f) << x;
    }
    const float inf = std::numeric_limits<float>::infinity();
    // Casting NaN or a float outside the int range to int is undefined in C++, so such input needs
    // handling before any cast.
    for (float x : {1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isfinite(noise().noise1(x))) << x;
        EXPECT_TRUE(std::isfinite(noise().noise2(Vec2(x, 1.5f)))) << x;
    }
}

TEST(PerlinSingleton, CreatedOnFirstUseAndDestroyedExplicitly)
{
    // Gives a known start whichever tests ran before, and has to work when no instance exists.
    Perlin::destroy();
    EXPECT_FALSE(Perlin::exists());
    Perlin& a = Perlin::instance();
    EXPECT_TRUE(Perlin::exists());
    EXPECT_EQ(&a, &Perlin::instance());
    Perlin::destroy();
    EXPECT_FALSE(Perlin::exists());
}
