/*
 * Checks that the ribbon builder turns a path into a level triangle strip and refuses ranges it
 * cannot sample. Meshes are read back and compared pair by pair, the left vertex before the right.
 * The builder takes six samples per unit of t; a pair is centred on the sample before its own,
 * while its width and texture coordinate come from its own t. Too few or too many samples give no
 * mesh and a log line, whereas invalid arguments trip an assertion.
 */
#include "PathTesting.h"

#include "effects/Ribbon.h"
#include "rend/ExpectAssertion.h"
#include "rend/PrimitiveType.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <algorithm>

namespace {

using RibbonPath = PathFunctor<RibbonFunctor>;

class RibbonTest : public GLTest
{
};

TEST_F(RibbonTest, StraightRibbonIsAFlatStripAcrossItsPath)
{
    RibbonPath functor([](float t) { return Vec3(t, 0.f, 0.f); }, constantScale(1.f));
    RefPtr<Mesh> mesh = Ribbon::create(functor, 0.f, 2.f, 0.5f);
    ASSERT_TRUE(mesh);
    // The strip is drawn in vertex order without indices, so the bin's count is in vertices: 2
    // units * 6 samples * 2 sides = 24.
    EXPECT_FALSE(mesh->getIndexBuffer());
    ASSERT_EQ(mesh->getIndexBinCount(), 1);
    const IndexBin& bin = mesh->getIndexBin(0);
    EXPECT_EQ(bin.firstIndex, 0);
    EXPECT_EQ(bin.indexCount, 24);
    EXPECT_EQ(bin.maxVertex, 23);
    EXPECT_EQ(bin.primitiveType, PT_TRIANGLE_STRIP);
    const std::vector<PathVertex> vertices = readBuffer<PathVertex>(*mesh->getVertexBuffer());
    ASSERT_EQ(vertices.size(), 24u);
    // Pair i stands at the sample before the one it is named after (the first before the start).
    for (int i = 0; i < 12; ++i) {
        // Pair 0 has t = 0 but stands at x = -1/6; pair 6 has t = 1 and stands at x = 5/6.
        const float t = float(i) / 6.f;
        const float x = float(i - 1) / 6.f;
        const PathVertex& left = vertices[size_t(2 * i)];
        const PathVertex& right = vertices[size_t(2 * i + 1)];
        EXPECT_NEAR(left.position.x, x, 1e-5f) << i;
        EXPECT_NEAR(right.position.x, x, 1e-5f) << i;
        EXPECT_EQ(left.position.y, 0.f);
        // The width argument is the distance from the path to either edge, so 0.5 makes a strip 1
        // wide.
        EXPECT_NEAR(left.position.z, -0.5f, 1e-6f) << i;
        EXPECT_NEAR(right.position.z, 0.5f, 1e-6f) << i;
        EXPECT_EQ(left.normal, Vec3(0, 1, 0));
        EXPECT_EQ(right.normal, Vec3(0, 1, 0));
        EXPECT_NEAR(left.texCoord.y, t, 1e-5f);
        EXPECT_EQ(left.texCoord.x, 0.f);
        EXPECT_EQ(right.texCoord.x, 1.f);
    }
}

TEST_F(RibbonTest, WidthFollowsTheScaleAndSidesStayLevelOnEveryPath)
{
    const struct
    {
        const char* name;
        PathFunction path;
    } paths[] = {
        {"winding over the water", [](float t) { return Vec3(4.f * math::cos(t * 0.3f), 0.125f, 8.f * math::sin(t * 0.2f)); }},
        {"climbing", [](float t) { return Vec3(t, 0.5f * t, -t); }},
        {"straight up", [](float t) { return Vec3(0.f, t, 0.f); }},
        {"level, then up, then level",
         [](float t) { return Vec3(std::min(t, 1.f) + std::max(t - 2.f, 0.f), std::clamp(t - 1.f, 0.f, 1.f), 0.f); }},
        {"at rest, then moving", [](float t) { return Vec3(0.f, 0.f, std::max(t - 1.f, 0.f)); }},
        {"standing still", [](float) { return Vec3(3.f, 0.f, 3.f); }},
    };
    const ScaleFunction scale = [](float t) { return 1.f + 0.5f * math::sin(t); };
    const float width = 0.25f;
    for (const auto& c : paths) {
        SCOPED_TRACE(c.name);
        RibbonPath functor(c.path, scale);
        RefPtr<Mesh> mesh = Ribbon::create(functor, 0.f, 3.f, width);
        ASSERT_TRUE(mesh);
        const std::vector<PathVertex> vertices = readBuffer<PathVertex>(*mesh->getVertexBuffer());
        ASSERT_EQ(vertices.size(), 36u);
        const float step = 3.f / 18.f;
        // Pair 0 stands one step before the start, found by mirroring the first step. For a path
        // that begins at rest, this is the start itself.
        Vec3 previous = c.path(0.f) - (c.path(step) - c.path(0.f));
        for (size_t i = 0; i < 18; ++i) {
            const float t = float(i) * step;
            const PathVertex& left = vertices[2 * i];
            const PathVertex& right = vertices[2 * i + 1];
            ASSERT_TRUE(isFinite(left) && isFinite(right)) << "pair " << i;
            const Vec3 across = left.position - right.position;
            const Vec3 middle = (left.position + right.position) * 0.5f;
            EXPECT_NEAR(length(middle - previous), 0.f, 1e-5f) << "pair " << i;
            // At pair 6, t is 1 and the scale is 1 + 0.5 * sin(1) = 1.42, so the edges lie 2 *
            // 0.25 * 1.42 = 0.71 apart, although the pair is centred on path(5/6).
            EXPECT_NEAR(length(across), 2.f * width * scale(t), 1e-5f) << "pair " << i;
            // Both edges keep the same height even where the path climbs, so the ribbon does not
            // bank.
            EXPECT_NEAR(across.y, 0.f, 1e-6f) << "pair " << i;
            // Across the path's horizontal heading wherever it has one.
            const Vec3 segment = c.path(t) - previous;
            // Dropping y leaves the heading as seen from above. It is zero where the path rests or
            // goes straight up, and then there is nothing to normalize or compare.
            const Vec3 heading(segment.x, 0.f, segment.z);
            if (dot(heading, heading) > 1e-8f) {
                EXPECT_NEAR(dot(normalize(across), normalize(heading)), 0.f, 1e-4f) << "pair " << i;
            }
            EXPECT_EQ(left.normal, Vec3(0, 1, 0));
            previous = c.path(t);
        }
    }
}

TEST_F(RibbonTest, RibbonsShorterThanTwoSamplesAreRefused)
{
    RibbonPath functor([](float t) { return Vec3(t, 0.f, 0.f); }, constantScale(1.f));
    // The counts are the range times 6. 190 and 190.125 are exact in binary, so the first is
    // exactly 0.75; 0.3 * 6 = 1.8 is not rounded up to 2. The upper limit is 2 to the power of 24.
    const struct
    {
        float start, end;
        const char* line;
    } cases[] = {
        {190.f, 190.125f, "Ribbon over [190, 190.125] needs between 2 and 16777216 samples, not 0.75"},
        {0.f, 0.3f, "Ribbon over [0, 0.3] needs between 2 and 16777216 samples, not 1.8"},
        {0.f, 1e8f, "Ribbon over [0, 1e+08] needs between 2 and 16777216 samples, not 6e+08"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Ribbon::create(functor, c.start, c.end, 0.25f));
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    // A third of a unit times 6 gives 2, the lower limit itself, which is still accepted: two
    // pairs, four vertices.
    RefPtr<Mesh> shortest = Ribbon::create(functor, 0.f, 1.f / 3.f, 0.25f);
    ASSERT_TRUE(shortest);
    EXPECT_EQ(shortest->getIndexBin(0).indexCount, 4);

    // An empty range is an assertion here, unlike in the pipe builder, which logs it and returns
    // no mesh.
    EXPECT_ASSERTION(Ribbon::create(functor, 1.f, 1.f, 0.25f), "end > start");
    EXPECT_ASSERTION(Ribbon::create(functor, -1.f, 1.f, 0.25f), "start >= 0.f");
    EXPECT_ASSERTION(Ribbon::create(functor, 0.f, 1.f, 0.f), "width > 0.f");
}

} // namespace
