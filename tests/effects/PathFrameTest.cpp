#include "PathTesting.h"

#include "effects/PathFrame.h"

#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Unit axes with T x N = B.
void expectOrthonormal(const PathFrame& frame, const char* what)
{
    const Vec3& t = frame.getTangent();
    const Vec3& n = frame.getNormal();
    const Vec3& b = frame.getBinormal();
    ASSERT_TRUE(isFinite(t) && isFinite(n) && isFinite(b)) << what << ": " << t << n << b;
    EXPECT_NEAR(length(t), 1.f, 1e-5f) << what;
    EXPECT_NEAR(length(n), 1.f, 1e-5f) << what;
    EXPECT_NEAR(length(b), 1.f, 1e-5f) << what;
    EXPECT_NEAR(dot(t, n), 0.f, 1e-5f) << what;
    EXPECT_NEAR(dot(cross(t, n), b), 1.f, 1e-5f) << what;
}

TEST(PathFrameTest, FirstFrameIsSoundWhereverThePathStarts)
{
    const struct
    {
        const char* what;
        Vec3 previous, current;
        Vec3 tangent;
    } cases[] = {
        {"off the origin", {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},
        {"along the line from the origin", {1, 1, 1}, {2, 2, 2}, {0.57735f, 0.57735f, 0.57735f}},
        {"through the origin", {-1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"straight up from the origin", {0, 0, 0}, {0, 3, 0}, {0, 1, 0}},
        {"no length", {2, 2, 2}, {2, 2, 2}, {1, 0, 0}},
        {"not finite", {0, 0, 0}, {kNaN, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        PathFrame frame;
        frame.start(c.previous, c.current);
        expectOrthonormal(frame, c.what);
        EXPECT_NEAR(dot(frame.getTangent(), c.tangent), 1.f, 1e-5f) << c.what;
    }
    // Off the origin the binormal is the world-position rule's: across the segment and the sum.
    PathFrame frame;
    frame.start({0, 0, 1}, {1, 0, 1});
    EXPECT_NEAR(dot(frame.getBinormal(), Vec3(0, -1, 0)), 1.f, 1e-6f);
}

TEST(PathFrameTest, StepsThatGiveNoDirectionKeepTheFrame)
{
    PathFrame frame;
    frame.start({0, 0, 1}, {1, 0, 1});
    const PathFrame before = frame;
    const struct
    {
        const char* what;
        Vec3 previous, current;
    } held[] = {
        {"equal samples", {3, 1, 2}, {3, 1, 2}},
        {"not finite", {0, 0, 0}, {kNaN, 1, 0}},
        {"infinite", {0, 0, 0}, {std::numeric_limits<float>::infinity(), 1, 0}},
    };
    for (const auto& c : held) {
        EXPECT_FALSE(frame.step(c.previous, c.current)) << c.what;
        EXPECT_EQ(frame.getNormal(), before.getNormal()) << c.what;
        EXPECT_EQ(frame.getBinormal(), before.getBinormal()) << c.what;
    }
}

TEST(PathFrameTest, TurningOntoTheBinormalKeepsTheNormal)
{
    // Along +x at z = 1 the binormal is -y; then the path drops straight down.
    PathFrame frame;
    frame.start({0, 0, 1}, {1, 0, 1});
    const Vec3 normal = frame.getNormal();
    EXPECT_TRUE(frame.step({1, 0, 1}, {1, -1, 1}));
    expectOrthonormal(frame, "down the binormal");
    EXPECT_NEAR(dot(frame.getTangent(), Vec3(0, -1, 0)), 1.f, 1e-6f);
    EXPECT_NEAR(dot(frame.getNormal(), normal), 1.f, 1e-6f);

    // A fixed up axis as binormal and a segment straight up: the side direction stays.
    PathFrame ribbon;
    ASSERT_TRUE(ribbon.step({0, 0, 0}, {1, 0, 1}, {0, 1, 0}));
    const Vec3 side = ribbon.getNormal();
    EXPECT_NEAR(side.y, 0.f, 1e-6f);
    EXPECT_TRUE(ribbon.step({1, 0, 1}, {1, 5, 1}, {0, 1, 0}));
    expectOrthonormal(ribbon, "straight up");
    EXPECT_NEAR(dot(ribbon.getNormal(), side), 1.f, 1e-6f);
}

TEST(PathFrameTest, TransportFollowsACircleWithoutTwisting)
{
    // Around a horizontal circle the transported binormal stays vertical and the normal
    // keeps pointing to the same side of the path.
    PathFrame frame;
    constexpr int steps = 64;
    auto at = [](int i) {
        const float a = float(i) * 2.f * math::kPi / float(steps);
        return Vec3(5.f * math::cos(a), 0.f, 5.f * math::sin(a));
    };
    frame.start(at(-1), at(0));
    const float side = dot(frame.getNormal(), at(0));
    for (int i = 1; i <= steps; ++i) {
        ASSERT_TRUE(frame.step(at(i - 1), at(i)));
        expectOrthonormal(frame, "circle");
        EXPECT_NEAR(std::fabs(frame.getBinormal().y), 1.f, 1e-4f) << "step " << i;
        EXPECT_GT(dot(frame.getNormal(), at(i)) * side, 0.f) << "step " << i;
    }
}

TEST(PathFrameTest, RebuiltFromItsAxesOrTheDefaultWhenTheyAreBroken)
{
    PathFrame frame;
    frame.start({0, 0, 1}, {1, 2, 1});
    const PathFrame copy(frame.getNormal(), frame.getBinormal());
    EXPECT_NEAR(dot(copy.getTangent(), frame.getTangent()), 1.f, 1e-6f);
    for (const auto& [normal, binormal] : {std::pair{Vec3(kNaN, 0, 0), Vec3(0, 1, 0)},
                                           std::pair{Vec3(), Vec3()},
                                           std::pair{Vec3(0, 1, 0), Vec3(0, 1, 0)}}) {
        const PathFrame broken(normal, binormal);
        EXPECT_EQ(broken.getTangent(), Vec3(1, 0, 0));
        EXPECT_EQ(broken.getNormal(), Vec3(0, 0, -1));
        EXPECT_EQ(broken.getBinormal(), Vec3(0, 1, 0));
    }
}

} // namespace
