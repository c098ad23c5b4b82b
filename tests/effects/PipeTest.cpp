/*
 * Checks the outline, the tube vertices and the index buffers of the pipe builder by reading built
 * meshes back and comparing them with values worked out from the path itself. A table of paths,
 * several of them resting, turning sharply or crossing the origin, drives the main geometry test.
 * Rings stand at equal steps from the start of the range, and the vertices of the two caps follow
 * those of the rings. Tests that leave the pipe's settings alone rely on its defaults of eight
 * points and four rings per unit.
 */
#include "PathTesting.h"

#include "effects/Pipe.h"
#include "rend/ExpectAssertion.h"
#include "rend/PrimitiveType.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <algorithm>
#include <limits>

namespace {

using PipePath = PathFunctor<PipeFunctor>;

// A named path and the range of t to build it over. The order of the table matters: the count test
// picks the straight line and the circle as entries 0 and 3.
struct PathCase
{
    const char* name;
    PathFunction path;
    float start, stop;
};

// The paths our scenes draw and the ones that broke the first frame or the transport.
const PathCase kPaths[] = {
    {"line off the origin", [](float t) { return Vec3(t, 1.f, 2.f); }, 0.f, 2.f},
    {"line from the origin along itself", [](float t) { return Vec3(t, t, t); }, 0.f, 2.f},
    {"line through the origin", [](float t) { return Vec3(t - 1.f, 0.f, 0.f); }, 0.f, 2.f},
    {"circle", [](float t) { return Vec3(3.f * math::cos(t), 0.f, 3.f * math::sin(t)); }, 0.f, 6.2831855f},
    {"helix", [](float t) { return Vec3(2.f * math::cos(t), 0.5f * t, 2.f * math::sin(t)); }, 0.f, 12.f},
    {"straight up", [](float t) { return Vec3(0.f, t, 0.f); }, 0.f, 3.f},
    {"straight up off the origin", [](float t) { return Vec3(1.f, 2.f * t, -1.f); }, 0.f, 3.f},
    {"at rest, then moving", [](float t) { return Vec3(1.f + std::max(t - 1.f, 0.f), 2.f, 0.f); }, 0.f, 3.f},
    {"moving, resting, moving", [](float t) { return Vec3(std::clamp(t, 0.f, 1.f) + std::max(t - 2.f, 0.f), 0.f, 1.f); },
     0.f, 3.f},
    {"turning onto its binormal", [](float t) { return t < 1.f ? Vec3(t, 0.f, 1.f) : Vec3(1.f, 1.f - t, 1.f); }, 0.f,
     3.f},
    {"turning back on itself", [](float t) { return Vec3(1.f - std::fabs(t - 1.f), 0.5f, 0.5f); }, 0.f, 2.f},
    {"standing still", [](float) { return Vec3(1.f, 2.f, 3.f); }, 0.f, 2.f},
    {"arc between islands", [](float t) { return Vec3(-40.f - 5.f * t, 2.f + 3.f * t + 6.f * math::sin(t / 4.f * math::kPi), 2.f * t); },
     0.f, 4.f},
};

class PipeTest : public GLTest
{
protected:
    // A round outline of radius 0.5: its rings are centred on the path.
    static void makeRound(Pipe& pipe, uint32_t points)
    {
        // With m_m at 0 the superformula gives r = 1 at every angle, and m_outlineScale then makes
        // that 0.5.
        pipe.m_a = pipe.m_b = 1.f;
        pipe.m_m = 0.f;
        pipe.m_n1 = pipe.m_n2 = pipe.m_n3 = 2.f;
        pipe.m_outlineScale = 0.5f;
        pipe.m_subdivisions = points;
    }
};

TEST_F(PipeTest, OutlineIsTheSuperformula)
{
    Pipe pipe;
    pipe.m_subdivisions = 8;
    pipe.calculateOutlineShape();
    const std::vector<Vec4>& outline = pipe.getOutline();
    ASSERT_EQ(outline.size(), 8u);
    for (size_t i = 0; i < outline.size(); ++i) {
        // All parameters 1: r = 1 / (|cos(phi / 4)| + |sin(phi / 4)|), not a circle.
        const float phi = float(i) * 6.2831855f / 8.f;
        const float r = 1.f / (std::fabs(std::cos(phi / 4.f)) + std::fabs(std::sin(phi / 4.f)));
        EXPECT_NEAR(outline[i].x, r * std::cos(phi), 1e-5f) << i;
        EXPECT_NEAR(outline[i].y, r * std::sin(phi), 1e-5f) << i;
        // x and y hold the outline point, z and w its normal, which must have unit length.
        EXPECT_NEAR(outline[i].z * outline[i].z + outline[i].w * outline[i].w, 1.f, 1e-5f) << i;
    }
    // r is 1 at phi = 0 and 1 / (2 * 0.7071) = 0.707 at phi = pi. The difference of 0.293 shows
    // that the shape is not round; a circle would give 0.
    EXPECT_GT(std::fabs(std::hypot(outline[0].x, outline[0].y) - std::hypot(outline[4].x, outline[4].y)), 0.2f);

    makeRound(pipe, 12);
    pipe.m_outlineScale = 2.f;
    pipe.calculateOutlineShape();
    for (size_t i = 0; i < pipe.getOutline().size(); ++i) {
        // A circle's points have their own radial direction as normal.
        const Vec4& p = pipe.getOutline()[i];
        EXPECT_NEAR(std::hypot(p.x, p.y), 2.f, 1e-5f) << i;
        // With a unit normal, the dot product reaches the radius of 2 only if the normal points
        // the same way as the point itself.
        EXPECT_NEAR(p.x * p.z + p.y * p.w, 2.f, 1e-4f) << i;
    }

    // A collapsed outline still has unit normals.
    pipe.m_outlineScale = 0.f;
    pipe.calculateOutlineShape();
    for (const Vec4& p : pipe.getOutline())
        EXPECT_NEAR(p.z * p.z + p.w * p.w, 1.f, 1e-5f);

    // Both outputs start at 1, so the zeros expected below must have been written by the call.
    // Note that y is passed before x.
    float x = 1.f, y = 1.f;
    Pipe::evaluate(y, x, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f);
    EXPECT_EQ(x, 0.f);
    EXPECT_EQ(y, 0.f);

    // An outline needs at least three points to enclose an area, so two must trip the assertion.
    pipe.m_subdivisions = 2;
    EXPECT_ASSERTION(pipe.calculateOutlineShape(), "m_subdivisions > 2");
}

TEST_F(PipeTest, TubesFollowEveryPathWithFiniteRingsCentredOnIt)
{
    constexpr uint32_t S = 8;
    for (const PathCase& c : kPaths) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        makeRound(pipe, S);
        // The scale grows along the path, so a ring sized from its neighbour's t would be caught:
        // a step of 0.25 changes the radius by 0.5 * 0.25 * 0.25 = 0.031, far more than the
        // tolerance.
        const ScaleFunction scale = [](float t) { return 1.f + 0.25f * t; };
        RefPtr<PipeFunctor> functor = new PipePath(c.path, scale);
        RefPtr<Mesh> mesh = pipe.create({functor}, {Vec2(c.start, c.stop)});
        ASSERT_TRUE(mesh);
        // The cast drops the fraction. The circle's 6.2831855 * 4 = 25.13 gives 25 rings, and the
        // step below is the whole range divided by 25.
        const uint32_t n = uint32_t((c.stop - c.start) * float(pipe.m_segments));
        const std::vector<PathVertex> vertices = readBuffer<PathVertex>(*mesh->getVertexBuffer());
        const std::vector<uint16_t> indices = readBuffer<uint16_t>(*mesh->getIndexBuffer());
        // There are S vertices for each ring, then S and a centre for each of the two caps. With 8
        // rings that is 8 * 10 + 2 = 82. The indices are 6 * S for each of the n - 1 gaps between
        // rings and 3 * S for each cap, together 6 * S * n.
        ASSERT_EQ(vertices.size(), S * (n + 2) + 2);
        ASSERT_EQ(indices.size(), 6 * S * n);
        EXPECT_EQ(mesh->getIndexBuffer()->getIndexSize(), 2);
        ASSERT_EQ(mesh->getIndexBinCount(), 1);
        const IndexBin& bin = mesh->getIndexBin(0);
        EXPECT_EQ(bin.indexCount, int32_t(indices.size()));
        EXPECT_EQ(bin.maxVertex, int32_t(vertices.size() - 1));
        EXPECT_EQ(bin.primitiveType, PT_TRIANGLES);

        for (size_t v = 0; v < vertices.size(); ++v) {
            ASSERT_TRUE(isFinite(vertices[v])) << "vertex " << v;
            EXPECT_NEAR(length(vertices[v].normal), 1.f, 1e-4f) << "vertex " << v;
        }
        EXPECT_LT(size_t(*std::max_element(indices.begin(), indices.end())), vertices.size());

        const float step = (c.stop - c.start) / float(n);
        // Ring 0 has no ring before it, so the first step is mirrored backwards. Its segment then
        // equals path(start + step) - path(start).
        Vec3 previous = c.path(c.start) - (c.path(c.start + step) - c.path(c.start));
        for (uint32_t i = 0; i < n; ++i) {
            const float t = c.start + step * float(i);
            const Vec3 centre = c.path(t);
            // A ring is compared with the segment that arrives at it, not the one that leaves it,
            // which matters at the sharp turns in the table.
            const Vec3 segment = centre - previous;
            previous = centre;
            Vec3 mean;
            for (uint32_t j = 0; j < S; ++j) {
                const PathVertex& v = vertices[i * S + j];
                const Vec3 offset = v.position - centre;
                mean += v.position;
                EXPECT_NEAR(length(offset), 0.5f * scale(t), 1e-4f) << "ring " << i << " point " << j;
                // This holds only if the unit normal points straight out from the path.
                EXPECT_NEAR(dot(v.normal, offset), length(offset), 1e-4f) << "ring " << i << " point " << j;
                // Rings stand across the path wherever it moves.
                if (dot(segment, segment) > 1e-8f) {
                    // Where the path rests, the segment is zero and has no direction to normalize,
                    // so such rings are checked for size and centre only.
                    EXPECT_NEAR(dot(offset, normalize(segment)), 0.f, 1e-4f) << "ring " << i << " point " << j;
                }
                // The coordinate runs from 0 on the first ring to 4 on the last, hence n - 1. With
                // 8 rings, ring 1 has 4 / 7.
                EXPECT_FLOAT_EQ(v.texCoord.y, float(i) * 4.f / float(n - 1));
            }
            // Points at equal angles on a circle average out to its centre.
            const Vec3 off = mean * (1.f / S) - centre;
            EXPECT_NEAR(length(off), 0.f, 1e-4f) << "ring " << i << " centred at " << centre;
        }
        // The caps close the first and last rings; the front cap starts with ring 0's last point.
        EXPECT_EQ(vertices[n * S].position, vertices[S - 1].position);
        EXPECT_NEAR(length(vertices[n * S + S].position - c.path(c.start)), 0.f, 1e-4f);
        // The last ring stands one step short of stop: over [0, 2] with 8 rings it is at t = 1.75.
        const Vec3 lastCentre = c.path(c.start + step * float(n - 1));
        EXPECT_NEAR(length(vertices.back().position - lastCentre), 0.f, 1e-4f);
    }
}

TEST_F(PipeTest, RingAndIndexCountsAndTheIndexWidth)
{
    // Eight points, four rings per unit over [0, 2]: eight rings.
    Pipe pipe;
    RefPtr<PipeFunctor> line = new PipePath(kPaths[0].path, constantScale(1.f));
    RefPtr<Mesh> small = pipe.create({line}, {Vec2(0.f, 2.f)});
    ASSERT_TRUE(small);
    // A vertex is eight floats, three each for position and normal and two for the texture
    // coordinate, which makes 32 bytes.
    EXPECT_EQ(small->getVertexBuffer()->getSize(), 82 * 32);
    EXPECT_EQ(small->getIndexBuffer()->getSize(), 384 * 2);

    // Two tubes share the buffers: the second one's triangles use only its own vertices.
    RefPtr<PipeFunctor> circle = new PipePath(kPaths[3].path, constantScale(1.f));
    // [1, 3] is also two units long, so the circle gets 8 rings too and its vertices start at 82.
    RefPtr<Mesh> pair = pipe.create({line, circle}, {Vec2(0.f, 2.f), Vec2(1.f, 3.f)});
    ASSERT_TRUE(pair);
    const std::vector<uint16_t> indices = readBuffer<uint16_t>(*pair->getIndexBuffer());
    ASSERT_EQ(indices.size(), 2u * 384);
    EXPECT_EQ(pair->getVertexBuffer()->getSize(), 2 * 82 * 32);
    EXPECT_EQ(pair->getIndexBin(0).maxVertex, 2 * 82 - 1);
    EXPECT_EQ(*std::max_element(indices.begin(), indices.begin() + 384), 81);
    EXPECT_EQ(*std::min_element(indices.begin() + 384, indices.end()), 82);
    EXPECT_EQ(*std::max_element(indices.begin() + 384, indices.end()), 2 * 82 - 1);

    // From 65536 indices on, they are 32 bits wide.
    pipe.m_subdivisions = 12;
    pipe.m_segments = 8;
    // 960 rings of 12 points make 12 * 962 + 2 = 11546 vertices, which 16 bits could still
    // address, but 69120 indices. The width goes by the number of indices, not by the largest one.
    RefPtr<Mesh> big = pipe.create({line}, {Vec2(0.f, 120.f)});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->getIndexBuffer()->getIndexSize(), 4);
    const std::vector<uint32_t> wide = readBuffer<uint32_t>(*big->getIndexBuffer());
    ASSERT_EQ(wide.size(), 6u * 12 * 960);
    EXPECT_EQ(*std::max_element(wide.begin(), wide.end()), 12u * 962 + 1);
}

// The count in each message is the range times 4 before any truncation, so 0.49 * 4 = 1.96 is
// refused and not rounded up to 2. NaN is neither below 2 nor above the limit in a comparison, so
// the builder has to ask whether the count lies inside the limits, not whether it lies outside.
TEST_F(PipeTest, TubesShorterThanTwoRingsAreRefused)
{
    const struct
    {
        float start, stop;
        const char* line;
    } cases[] = {
        {0.f, 0.25f, "Pipe 1 over [0, 0.25] needs between 2 and 1048576 rings, not 1"},
        {0.f, 0.49f, "Pipe 1 over [0, 0.49] needs between 2 and 1048576 rings, not 1.96"},
        {2.f, 0.f, "Pipe 1 over [2, 0] needs between 2 and 1048576 rings, not -8"},
        {1.f, 1.f, "Pipe 1 over [1, 1] needs between 2 and 1048576 rings, not 0"},
        {0.f, std::numeric_limits<float>::quiet_NaN(), "Pipe 1 over [0, nan] needs between 2 and 1048576 rings, not nan"},
        {0.f, 1e9f, "Pipe 1 over [0, 1e+09] needs between 2 and 1048576 rings, not 4e+09"},
    };
    RefPtr<PipeFunctor> line = new PipePath(kPaths[0].path, constantScale(1.f));
    for (const auto& c : cases) {
        Pipe pipe;
        LogCapture log;
        // The first pipe is valid and the second is not, hence the 1 in the messages, which count
        // from 0. One bad range is enough to get no mesh at all, and it must log exactly one line.
        EXPECT_FALSE(pipe.create({line, line}, {Vec2(0.f, 2.f), Vec2(c.start, c.stop)}));
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

} // namespace
