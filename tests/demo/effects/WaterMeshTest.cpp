#include "effects/WaterMesh.h"
#include "io/MeshLibrary.h"
#include "io/ResourceLibraries.h"
#include "rend/Device.h"
#include "rend/Framebuffer.h"
#include "rend/PrimitiveType.h"
#include "rend/Texture2D.h"
#include "formats/VertexSemantic.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(WaterGrid, RingsCrowdTowardsTheCentreAndTrianglesFaceUp)
{
    WaterGrid grid;
    ASSERT_TRUE(grid.build(1.0f, 1000.0f));
    ASSERT_EQ(grid.points.size(), 2u * 65537u);
    auto radius = [&](int vertex) {
        return std::hypot(grid.points[2 * size_t(vertex)], grid.points[2 * size_t(vertex) + 1]);
    };
    for (int s = 0; s < 256; ++s) {
        EXPECT_NEAR(radius(s), 1.0f, 1e-6f) << "first ring, segment " << s;
        EXPECT_NEAR(radius(255 * 256 + s), 988.34f, 0.01f) << "last ring, segment " << s;
    }
    // Ring 128 sits an eighth of the way out: the cube of one half.
    EXPECT_NEAR(radius(128 * 256), 1.0f + 999.0f / 8.0f, 1e-3f);
    EXPECT_NEAR(grid.points[2 * 64], 0.0f, 1e-6f) << "segment 64 is a quarter turn, on +z";
    EXPECT_NEAR(grid.points[2 * 64 + 1], 1.0f, 1e-6f);

    // The rings a coarse centre keeps and the points they use; every triangle faces up and
    // has some area.
    const int steps[][2] = {{0, 8}, {4, 0}, {8, 8}, {24, 8}, {25, 0}, {26, 4}, {40, 4}, {41, 2}, {64, 2}, {65, 1}, {255, 1}};
    for (auto [ring, step] : steps)
        EXPECT_EQ(WaterGrid::ringStep(ring), step) << "ring " << ring;
    for (size_t t = 0; t < grid.indices.size(); t += 3) {
        const uint32_t a = grid.indices[t], b = grid.indices[t + 1], c = grid.indices[t + 2];
        ASSERT_LT(std::max({a, b, c}), 65537u) << "triangle " << t / 3;
        for (uint32_t v : {a, b, c})
            if (v != 65536u) {
                const int step = WaterGrid::ringStep(int(v / 256u));
                ASSERT_TRUE(step > 0 && v % 256u % uint32_t(step) == 0) << "triangle " << t / 3 << " uses point " << v;
            }
        const float ux = grid.points[2 * b] - grid.points[2 * a], uz = grid.points[2 * b + 1] - grid.points[2 * a + 1];
        const float vx = grid.points[2 * c] - grid.points[2 * a], vz = grid.points[2 * c + 1] - grid.points[2 * a + 1];
        // y of (b - a) x (c - a) in the x/z plane: positive faces up, counter-clockwise seen from above.
        ASSERT_GT(uz * vx - ux * vz, 0.0f) << "triangle " << t / 3;
    }
    // The centre closes the first ring: the fan comes first, 32 triangles.
    EXPECT_EQ(grid.points[2 * 65536], 0.0f);
    EXPECT_EQ(grid.points[2 * 65536 + 1], 0.0f);
    EXPECT_EQ(grid.indices[0], 65536u);
    EXPECT_EQ(grid.binCount[0], 32 * 3);
    // The grid covers the disc without a gap: the triangles' areas add up to the ring's.
    double area = 0.0;
    for (size_t t = 0; t < grid.indices.size(); t += 3) {
        const uint32_t a = grid.indices[t], b = grid.indices[t + 1], c = grid.indices[t + 2];
        area += 0.5 * ((double(grid.points[2 * b + 1]) - grid.points[2 * a + 1]) * (double(grid.points[2 * c]) - grid.points[2 * a]) -
                       (double(grid.points[2 * b]) - grid.points[2 * a]) * (double(grid.points[2 * c + 1]) - grid.points[2 * a + 1]));
    }
    const double outer = radius(255 * 256);
    // A polygon of 256 sides inside a circle of that radius.
    EXPECT_NEAR(area, 0.5 * 256.0 * outer * outer * std::sin(2.0 * 3.14159265358979 / 256.0), 1e-3 * area);
    // Far fewer triangles than a full grid's 130,816: the centre's points are 0.4 to 0.8 units apart.
    EXPECT_LT(grid.indices.size() / 3, 106000u);
}

// Every triangle lies in exactly one bin, and each bin holds only its own piece of the sea:
// the fan around the centre, band b of sector k between the angles k and k + 1 32nds of a
// turn and between the rings BAND_RINGS[b] and BAND_RINGS[b + 1].
TEST(WaterGrid, BinsHoldTheirOwnPieces)
{
    WaterGrid grid;
    ASSERT_TRUE(grid.build(1.0f, 1000.0f));
    int next = 0;
    for (int b = 0; b < WaterGrid::BIN_COUNT; ++b) {
        ASSERT_EQ(grid.binFirst[size_t(b)], next) << "bin " << b;
        ASSERT_GT(grid.binCount[size_t(b)], 0) << "bin " << b;
        next += grid.binCount[size_t(b)];
    }
    ASSERT_EQ(size_t(next), grid.indices.size());

    for (int i = 0; i < grid.binCount[0]; ++i)
        ASSERT_TRUE(grid.indices[size_t(i)] == 65536u || grid.indices[size_t(i)] < 256u) << "fan index " << i;
    for (uint32_t sector = 0; sector < 32; ++sector)
        for (int band = 0; band < WaterGrid::BANDS; ++band) {
            const int b = WaterGrid::bin(int(sector), band);
            const int first = grid.binFirst[size_t(b)];
            for (int i = first; i < first + grid.binCount[size_t(b)]; ++i) {
                const uint32_t v = grid.indices[size_t(i)];
                ASSERT_LT(v, 65536u) << "bin " << b << " index " << i;
                const uint32_t ring = v / 256u, segment = v % 256u;
                ASSERT_GE(int(ring), WaterGrid::BAND_RINGS[band]) << "bin " << b << " vertex " << v;
                ASSERT_LE(int(ring), WaterGrid::BAND_RINGS[band + 1]) << "bin " << b << " vertex " << v;
                // Segments 8 k .. 8 k + 8, the last one being segment 0 of the next turn.
                ASSERT_LE((segment + 256u - 8u * sector) % 256u, 8u) << "bin " << b << " vertex " << v;
            }
        }
}

TEST(WaterGrid, BadRadiiAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][2] = {{0.0f, 10.0f}, {-1.0f, 10.0f}, {5.0f, 5.0f}, {10.0f, 5.0f},
                              {nan, 10.0f},  {1.0f, inf},    {1.0f, nan}};
    for (auto [inner, outer] : cases) {
        WaterGrid grid;
        EXPECT_FALSE(grid.build(inner, outer)) << inner << " to " << outer;
        EXPECT_TRUE(grid.points.empty());
        LogCapture log;
        EXPECT_FALSE(createWaterMesh(inner, outer)) << inner << " to " << outer;
        EXPECT_EQ(log.lines().size(), 1u) << log.text();
    }
}

class WaterMeshTest : public GLTest
{
};

TEST_F(WaterMeshTest, MeshHoldsTheGridAndDrawsTheRingFromAbove)
{
    LogCapture log;
    RefPtr<Mesh> mesh = createWaterMesh(1.0f, 1000.0f);
    ASSERT_TRUE(mesh);
    WaterGrid grid;
    ASSERT_TRUE(grid.build(1.0f, 1000.0f));
    const int32_t indexCount = int32_t(grid.indices.size());
    const VertexBuffer& vertices = *mesh->getVertexBuffer();
    EXPECT_EQ(vertices.getSize(), 524296);
    EXPECT_EQ(vertices.getStride(), 8);
    ASSERT_EQ(vertices.getAttributeCount(), 1);
    EXPECT_EQ(vertices.getAttribute(0).semantic, VS_POSITION);
    EXPECT_EQ(vertices.getAttribute(0).components, 2);
    EXPECT_EQ(mesh->getIndexBuffer()->getSize(), 4 * indexCount);
    EXPECT_EQ(mesh->getIndexBuffer()->getIndexSize(), 4);
    // The fan, then the sectors' bands, back to back.
    ASSERT_EQ(mesh->getIndexBinCount(), 1 + WaterGrid::SECTORS * WaterGrid::BANDS);
    int32_t next = 0;
    for (int b = 0; b < mesh->getIndexBinCount(); ++b) {
        const IndexBin& piece = mesh->getIndexBin(b);
        EXPECT_EQ(piece.firstIndex, next) << "bin " << b;
        EXPECT_EQ(piece.primitiveType, PT_TRIANGLES) << "bin " << b;
        EXPECT_LE(piece.maxVertex, 65536) << "bin " << b;
        next += piece.indexCount;
    }
    EXPECT_EQ(next, indexCount);
    EXPECT_EQ(mesh->getIndexBin(0).maxVertex, 65536);
    const IndexBin bin{0, 0, indexCount, 0, 65536, PT_TRIANGLES};

    // Seen from above (x right, z down the picture, y towards the viewer) through a 4 x 4
    // window, back faces culled: sea everywhere, the centre closed too.
    RefPtr<Program> program = new Program();
    program->setName("test/sea_from_above");
    RefPtr<Shader> vs = new Shader(Shader::STAGE_VERTEX);
    vs->setSource("#version 330 core\nin vec2 POSITION;\n"
                  "void main() { gl_Position = vec4(POSITION.x * 0.5, -POSITION.y * 0.5, 0.0, 1.0); }\n");
    RefPtr<Shader> fs = new Shader(Shader::STAGE_FRAGMENT);
    fs->setSource("#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    program->setVertexShader(vs);
    program->setFragmentShader(fs);
    ASSERT_TRUE(program->compile()) << log.text();

    const int size = 64;
    RefPtr<Texture2D> colour = new Texture2D();
    ASSERT_TRUE(colour->create(size, size, PF_RGBA8));
    RefPtr<Framebuffer> target = new Framebuffer();
    target->addAttachment(ATTACHMENT_COLOR0, colour);
    target->setSize(size, size);
    ASSERT_TRUE(target->create());

    RefPtr<Device> device = new Device();
    device->resetDevice();
    device->setFramebuffer(target);
    device->setViewport(0, 0, size, size);
    device->setClearColor(0, 0, 0, 1);
    device->clear(CLEAR_COLOR);
    device->setRasterizerState(RasterizerState()); // back faces culled, counter-clockwise in front
    device->setProgram(program);
    device->setVertexBuffer(mesh->getVertexBuffer());
    device->setIndexBuffer(mesh->getIndexBuffer());
    device->drawRangeElements(bin.primitiveType, uint32_t(bin.minVertex), uint32_t(bin.maxVertex), bin.indexCount,
                              bin.firstIndex);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->getID());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    std::vector<uint8_t> pixels = readPixels(0, 0, size, size);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    device->resetDevice();
    device->setBackbuffer(64, 64);

    int wrong = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = (x + 0.5f) / size * 4.0f - 2.0f, pz = (y + 0.5f) / size * 4.0f - 2.0f;
            const float r = std::hypot(px, pz);
            const bool sea = pixels[(size_t(y) * size + size_t(x)) * 4] > 128;
            if (!sea && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " at radius " << r << " is empty";
        }
    EXPECT_EQ(wrong, 0);

    EXPECT_EQ(log.text(), "");
}

// Whichever water part is built first makes the shared sea; the others find it.
TEST_F(WaterMeshTest, TheSharedSeaIsMadeOnceAndFoundByName)
{
    ResourceLibraries::initiate();
    RefPtr<Mesh> first = radialWaterMesh();
    ASSERT_TRUE(first);
    EXPECT_EQ(MeshLibrary::instance().find("RadialWaterMesh").get(), first.get());
    EXPECT_EQ(radialWaterMesh().get(), first.get());
    ResourceLibraries::terminate();
}
