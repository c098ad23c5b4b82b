#include "effects/CubeGridReference.h"
#include "effects/SurfaceMesh.h"

#include "effects/CubeGrid.h"
#include "effects/DrawableCubeGrid.h"
#include "effects/MarchingCubesTables.h"
#include "math/MathUtil.h"
#include "rend/Device.h"
#include "scenegraph/SceneFixture.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <set>

namespace {

constexpr float kSize = 26.f;
constexpr int kCells = CubeGrid::CELLS;
constexpr float kCell = kSize / kCells;

bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Where a ball of strength 2 crosses the level 1: in its outer zone, 3 (1 - r/R)² = 1.
float isoRadius(float radius)
{
    return radius * (1.f - 1.f / std::sqrt(3.f));
}

class CubeGridTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_grid = new CubeGrid;
        ASSERT_TRUE(m_grid->create(kSize));
    }
    void TearDown() override { m_grid = nullptr; }

    std::vector<SurfaceVertex> surface(float isoLevel = 1.f)
    {
        EXPECT_TRUE(m_grid->polygonize(isoLevel));
        return readSurface(*m_grid);
    }

    RefPtr<CubeGrid> m_grid;
};

TEST_F(CubeGridTest, SingleBallIsAClosedSphereAtItsIsoRadiusFacingOutwards)
{
    const struct
    {
        Vec3 center;
        float radius;
    } cases[] = {{Vec3(0.13f, -0.27f, 0.41f), 8.f}, {Vec3(-6.1f, 5.3f, 4.9f), 4.f}, {Vec3(3.f, 2.f, -1.f), 2.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball of radius " << c.radius);
        ASSERT_TRUE(m_grid->create(kSize));
        ASSERT_TRUE(m_grid->addBall(c.center, 2.f, c.radius));
        const std::vector<SurfaceVertex> s = surface();
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(m_grid->getTriangleCount() * 3, m_grid->getVertexCount());

        const SurfaceTopology t = analyseSurface(s, kSize, kCells);
        EXPECT_TRUE(t.closed()) << t.openEdges << " open, " << t.crowdedEdges << " crowded, " << t.offGrid
                                << " off-grid";
        EXPECT_EQ(t.components, 1);
        EXPECT_EQ(t.eulerCharacteristic(), 2);
        // Cells sharing a vertex place it identically: no pinholes between their triangles.
        EXPECT_EQ(t.splitVertices, 0);

        // Linear interpolation along a cell edge strays from the sphere by a small part of a cell.
        const float expected = isoRadius(c.radius);
        float worst = 0.f;
        int inwardNormals = 0, inwardFaces = 0;
        for (size_t v = 0; v < s.size(); ++v) {
            const Vec3 d = s[v].position - c.center;
            worst = std::max(worst, std::fabs(length(d) - expected));
            inwardNormals += dot(s[v].normal, d) <= 0.f;
            if (v % 3 == 0) {
                const Vec3 face = cross(s[v + 1].position - s[v].position, s[v + 2].position - s[v].position);
                const Vec3 centroid = (s[v].position + s[v + 1].position + s[v + 2].position) / 3.f;
                inwardFaces += dot(face, centroid - c.center) <= 0.f;
            }
        }
        EXPECT_LT(worst, 0.1f * kCell);
        EXPECT_EQ(inwardNormals, 0);
        EXPECT_EQ(inwardFaces, 0);
    }
}

TEST_F(CubeGridTest, TwoBallsMergeWhenCloseAndStayApartWhenFar)
{
    // Alone, each surface has radius 2.54: at 6 apart they do not touch, but their fields add up
    // past the level between them; at 10 apart the sum stays below it.
    const struct
    {
        float distance;
        int components;
    } cases[] = {{6.f, 1}, {10.f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "balls " << c.distance << " apart");
        ASSERT_TRUE(m_grid->create(kSize));
        m_grid->addBall(Vec3(-c.distance / 2.f, 0.21f, 0.37f), 2.f, 6.f);
        m_grid->addBall(Vec3(c.distance / 2.f, 0.21f, 0.37f), 2.f, 6.f);
        const SurfaceTopology t = analyseSurface(surface(), kSize, kCells);
        EXPECT_TRUE(t.closed());
        EXPECT_EQ(t.components, c.components);
        EXPECT_EQ(t.eulerCharacteristic(), 2 * c.components);
    }
}

TEST_F(CubeGridTest, FieldsWithoutACrossingGiveNoSurface)
{
    const struct
    {
        const char* name;
        std::function<void(CubeGrid&)> fill;
    } cases[] = {
        {"fresh grid", [](CubeGrid&) {}},
        // Only the exact centre would reach the level, and it is not a grid point.
        {"strength-one ball", [](CubeGrid& g) { g.addBall(Vec3(0.1f, 0.2f, 0.3f), 1.f, 5.f); }},
        {"ball outside the grid", [](CubeGrid& g) { g.addBall(Vec3(kSize, 0.f, 0.f), 2.f, 5.f); }},
        {"surface faded out",
         [](CubeGrid& g) {
             g.addBall(Vec3(), 2.f, 5.f);
             EXPECT_TRUE(g.polygonize(1.f));
             EXPECT_GT(g.getVertexCount(), 0);
             g.scaleField(0.25f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_grid->create(kSize));
        c.fill(*m_grid);
        EXPECT_TRUE(m_grid->polygonize(1.f));
        EXPECT_EQ(m_grid->getVertexCount(), 0);
        EXPECT_EQ(m_grid->getTriangleCount(), 0);
    }
}

TEST_F(CubeGridTest, BallCentredOnAGridPointStaysFiniteWhileTheFieldFades)
{
    // Strength 1 puts the level exactly at the centre point, so the surface's vertices take that
    // point's normal; strength 2 keeps the centre deep inside.
    const int centres[][3] = {{24, 24, 24}, {20, 27, 31}};
    for (const auto& p : centres) {
        for (float strength : {1.f, 2.f}) {
            SCOPED_TRACE(testing::Message() << "point " << p[0] << "," << p[1] << "," << p[2] << " strength "
                                            << strength);
            ASSERT_TRUE(m_grid->create(kSize));
            const int centre = CubeGrid::pointIndex(p[0], p[1], p[2]);
            const Vec3 position = m_grid->getPointPosition(centre);
            for (int frame = 0; frame < 20; ++frame) {
                m_grid->scaleField(0.5f);
                ASSERT_TRUE(m_grid->addBall(position, strength, 3.f));
                const std::vector<SurfaceVertex> s = surface();
                ASSERT_FALSE(s.empty());
                int broken = 0;
                for (const SurfaceVertex& v : s)
                    broken += !isFinite(v.position) || !isFinite(v.normal);
                ASSERT_EQ(broken, 0) << "frame " << frame;
            }
            EXPECT_TRUE(isFinite(m_grid->normal(centre)));
            EXPECT_TRUE(std::isfinite(m_grid->value(centre)));
        }
    }
}

TEST_F(CubeGridTest, BallsThatAreNotFiniteOrFarAwayLeaveTheFieldAlone)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vec3 center;
        float strength, radius;
        bool accepted;
    } cases[] = {
        {Vec3(nan, 0.f, 0.f), 2.f, 3.f, false},
        {Vec3(0.f, 0.f, 0.f), inf, 3.f, false},
        {Vec3(0.f, 0.f, 0.f), 2.f, nan, false},
        {Vec3(1e30f, 0.f, 0.f), 2.f, 3.f, true},
        {Vec3(0.f, -1e30f, 0.f), 2.f, 1e20f, true},
        {Vec3(0.f, 0.f, kSize / 2.f + 3.01f), 2.f, 3.f, true},
        {Vec3(0.f, 0.f, 0.f), 2.f, 0.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.center.x << "," << c.center.y << "," << c.center.z << " strength "
                                        << c.strength << " radius " << c.radius);
        ASSERT_TRUE(m_grid->create(kSize));
        LogCapture log;
        EXPECT_EQ(m_grid->addBall(c.center, c.strength, c.radius), c.accepted);
        EXPECT_EQ(log.lines().size(), c.accepted ? 0u : 1u) << log.text();
        int touched = 0;
        for (int p = 0; p < m_grid->getPointCount(); ++p)
            touched += m_grid->value(p) != 0.f || !(m_grid->normal(p) == Vec3());
        EXPECT_EQ(touched, 0);
    }
}

TEST_F(CubeGridTest, GridsWithoutAProperSizeRefuseWork)
{
    for (float size : {0.f, -26.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        RefPtr<CubeGrid> grid = new CubeGrid;
        LogCapture log;
        EXPECT_FALSE(grid->create(size));
        EXPECT_FALSE(grid->addBall(Vec3(), 2.f, 3.f));
        grid->scaleField(0.5f);
        EXPECT_FALSE(grid->polygonize(1.f));
        EXPECT_EQ(grid->getVertexCount(), 0);
        EXPECT_EQ(log.lines().size(), 3u) << log.text();
    }
}

// Values drawn at random inside a box and left at zero outside: every cell case turns up, and
// the surface has to close up around the box.
void randomBox(CubeGrid& grid, ReferenceGrid* reference, int from, int to)
{
    std::mt19937 random(24u);
    for (int i = from; i <= to; ++i)
        for (int j = from; j <= to; ++j)
            for (int k = from; k <= to; ++k) {
                const float value = float(random() >> 8) / float(1u << 24);
                const Vec3 normal(float(i - 24), float(j - 24), float(k - 24));
                const int p = CubeGrid::pointIndex(i, j, k);
                grid.value(p) = value;
                grid.normal(p) = normal;
                if (reference) {
                    reference->values[size_t(p)] = value;
                    reference->normals[size_t(p)] = normal;
                }
            }
}

TEST_F(CubeGridTest, EveryCellCaseJoinsItsNeighboursWithoutCracksOrFlips)
{
    randomBox(*m_grid, nullptr, 14, 34);
    std::set<int> cases;
    for (int x = 13; x <= 34; ++x)
        for (int y = 13; y <= 34; ++y)
            for (int z = 13; z <= 34; ++z) {
                int cubeIndex = 0;
                for (int c = 0; c < 8; ++c) {
                    const int* o = MarchingCubesTables::kCornerOffset[c];
                    cubeIndex |= (m_grid->value(CubeGrid::pointIndex(x + o[0], y + o[1], z + o[2])) < 0.5f) << c;
                }
                cases.insert(cubeIndex);
            }
    ASSERT_EQ(cases.size(), 256u) << "the fixture should reach every case";

    const std::vector<SurfaceVertex> s = surface(0.5f);
    ASSERT_LT(m_grid->getVertexCount(), m_grid->getVertexCapacity() - 3) << "the surface should fit whole";
    const SurfaceTopology t = analyseSurface(s, kSize, kCells);
    EXPECT_TRUE(t.closed()) << t.openEdges << " open, " << t.crowdedEdges << " crowded, " << t.offGrid
                            << " off-grid";
    EXPECT_EQ(t.splitVertices, 0);
}

void expectSameSurface(const std::vector<SurfaceVertex>& got, const std::vector<SurfaceVertex>& want)
{
    ASSERT_EQ(got.size(), want.size());
    int differing = 0;
    size_t first = got.size();
    for (size_t v = 0; v < got.size(); ++v) {
        const float position = length(got[v].position - want[v].position);
        const float normal = length(got[v].normal - want[v].normal);
        if (position > 1e-4f || normal > 1e-4f * (1.f + length(want[v].normal))) {
            ++differing;
            first = std::min(first, v);
        }
    }
    EXPECT_EQ(differing, 0) << "first at vertex " << first;
}

void expectSameField(const CubeGrid& grid, const ReferenceGrid& reference)
{
    int differing = 0;
    for (int p = 0; p < grid.getPointCount(); ++p)
        differing += grid.value(p) != reference.values[size_t(p)] || !(grid.normal(p) == reference.normals[size_t(p)]);
    EXPECT_EQ(differing, 0);
}

TEST_F(CubeGridTest, FadingBallsMatchThePlainEvaluationFrameByFrame)
{
    // A ring of balls swinging about as the field halves each frame, partly out of the grid.
    ReferenceGrid reference(kSize);
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        m_grid->scaleField(0.5f);
        reference.scale(0.5f);
        for (int b = 0; b < 24; ++b) {
            const float a = float(b) / 24.f * 2.f * math::kPi + 0.3f * float(frame);
            const Vec3 centre(12.f * math::cos(a), 4.f * math::sin(2.f * a), 11.f * math::sin(a));
            const float strength = 1.1f + 0.4f * math::sin(0.78f * float(b + frame));
            m_grid->addBall(centre, strength, strength + 1.f);
            reference.addBall(centre, strength, strength + 1.f);
        }
        expectSameField(*m_grid, reference);
        const std::vector<SurfaceVertex> s = surface();
        ASSERT_GT(s.size(), 0u);
        expectSameSurface(s, reference.polygonize(1.f, m_grid->getVertexCapacity()));
    }
}

TEST_F(CubeGridTest, SurfaceTooBigForTheBufferIsCutLikeThePlainEvaluation)
{
    ReferenceGrid reference(kSize);
    randomBox(*m_grid, &reference, 0, kCells);
    const std::vector<SurfaceVertex> s = surface(0.5f);
    const std::vector<SurfaceVertex> want = reference.polygonize(0.5f, m_grid->getVertexCapacity());
    // Cut at the last whole triangle that still leaves room below the capacity.
    EXPECT_GT(m_grid->getVertexCount() + 6, m_grid->getVertexCapacity());
    expectSameSurface(s, want);
}

TEST_F(CubeGridTest, SurfaceThatCannotBeWrittenIsNotDrawn)
{
    m_grid->addBall(Vec3(), 2.f, 6.f);
    ASSERT_TRUE(m_grid->polygonize(1.f));
    ASSERT_GT(m_grid->getVertexCount(), 0);

    // A buffer still mapped by someone else cannot be mapped again.
    RefPtr<VertexBuffer> buffer = m_grid->getVertexBuffer();
    buffer->bind();
    ASSERT_NE(buffer->mapRange(0, 64), nullptr);
    {
        LogCapture log;
        m_grid->addBall(Vec3(1.f, 0.f, 0.f), 2.f, 6.f);
        EXPECT_FALSE(m_grid->polygonize(1.f));
        EXPECT_TRUE(log.contains("CubeGrid::polygonize")) << log.text();
    }
    EXPECT_EQ(m_grid->getVertexCount(), 0);
    EXPECT_EQ(m_grid->getTriangleCount(), 0);
    buffer->bind();
    buffer->unmap();
    buffer->unbind();

    RefPtr<Device> device = new Device;
    device->resetDevice();
    device->setProgram(colourProgram());
    RefPtr<DrawableCubeGrid> drawable = new DrawableCubeGrid(m_grid);
    drawable->onDraw(device, 0.f);
    EXPECT_EQ(device->getFrameCounters().issued[CALL_DRAW], 0u);
    device->resetDevice();

    // The next frame writes again.
    EXPECT_TRUE(m_grid->polygonize(1.f));
    EXPECT_GT(m_grid->getVertexCount(), 0);
}

} // namespace
