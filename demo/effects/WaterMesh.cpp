/*
 * Computes ring positions and triangle indices for the sea grid in main memory, then copies them
 * into a vertex and an index buffer and describes each bin to the mesh. The rings that are kept,
 * and how many points each keeps, come from one step function, which the fan, the stitched rows
 * and the bin loop all consult, so a change there alters every index run. Building checks the
 * radii first and fills the vectors in bin order, which the later min/max scan and the drawing
 * code rely on. The shared sea is made on first request and afterwards taken from the library.
 */
#include "effects/WaterMesh.h"

#include "io/MeshLibrary.h"

#include "core/Log.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float WaterGrid::ringRadius(int r, float minRadius, float maxRadius)
{
    // The cube packs rings near the centre: with radii 1 to 1000, ring 128 has u = 0.5 and radius
    // 1 + 999 x 0.125 = 125.9. The last ring, 255, stops at about 988, short of maxRadius.
    const double u = double(r) / RINGS;
    return float(minRadius + (double(maxRadius) - minRadius) * u * u * u);
}

int WaterGrid::ringStep(int r)
{
    // The steps may only stay equal or halve from one kept ring to the next, since the stitching
    // handles no other ratio: 8 to 4 between rings 24 and 26, 4 to 2 between 40 and 41, 2 to 1
    // between 64 and 65. The rings in BAND_RINGS must stay kept ones, or a band would end early.
    if (r < 0 || r >= RINGS)
        return 0;
    if (r <= 24)
        return r % 8 == 0 ? 8 : 0;
    if (r <= 40)
        return r % 2 == 0 ? 4 : 0;
    return r <= 64 ? 2 : 1;
}

bool WaterGrid::build(float minRadius, float maxRadius)
{
    // Checked before anything is cleared, so a refused call leaves an earlier grid as it was.
    if (!std::isfinite(minRadius) || !std::isfinite(maxRadius) || !(minRadius > 0.0f) || !(maxRadius > minRadius))
        return false;
    points.clear();
    indices.clear();
    binFirst.assign(BIN_COUNT, 0);
    binCount.assign(BIN_COUNT, 0);
    points.reserve(2 * size_t(VERTEX_COUNT));
    for (int r = 0; r < RINGS; ++r) {
        const double radius = ringRadius(r, minRadius, maxRadius);
        for (int s = 0; s < SEGMENTS; ++s) {
            const double angle = s * 2.0 * std::numbers::pi / SEGMENTS;
            points.push_back(float(std::cos(angle) * radius));
            points.push_back(float(std::sin(angle) * radius));
        }
    }
    // The modulo joins the last segment to the first: segment 256 of a ring is its point 0 again.
    const auto vertex = [](int r, int s) { return uint32_t(r * SEGMENTS + s % SEGMENTS); };
    // The row between kept rings `in` and `out`, segments [first, last) of the full count; the
    // outer ring keeps as many points as the inner one or twice as many.
    const auto row = [&](int in, int out, int first, int last) {
        // Both rings must be kept ones (a step of 0 would never end the loop), and first and last
        // must be multiples of the inner step; sector bounds are multiples of 8, the largest step.
        const int a = ringStep(in), b = ringStep(out);
        for (int s = first; s < last; s += a) {
            if (a == b) {
                indices.insert(indices.end(), {vertex(in, s), vertex(in, s + a), vertex(out, s + a), vertex(in, s),
                                               vertex(out, s + a), vertex(out, s)});
            } else {
                // From ring 24 to 26 the steps are 8 and 4: inner points 0 and 8 meet outer points
                // 0, 4 and 8 in three triangles. Using the middle point leaves no crack where the
                // next row has a vertex.
                const int mid = s + b;
                indices.insert(indices.end(), {vertex(in, s), vertex(in, s + a), vertex(out, mid), vertex(in, s),
                                               vertex(out, mid), vertex(out, s), vertex(in, s + a),
                                               vertex(out, s + a), vertex(out, mid)});
            }
        }
    };
    // The centre's index is used here although its position is appended last. Ring 0 has step 8,
    // so the fan is 32 triangles, 96 indices.
    const int fanStep = ringStep(0);
    for (int s = 0; s < SEGMENTS; s += fanStep)
        indices.insert(indices.end(), {uint32_t(CENTRE), vertex(0, s + fanStep), vertex(0, s)});
    binCount[0] = int(indices.size());
    for (int sector = 0; sector < SECTORS; ++sector)
        for (int band = 0; band < BANDS; ++band) {
            const int b = bin(sector, band);
            binFirst[size_t(b)] = int(indices.size());
            // The inner ring moves on only past kept rings, so a row spans those left out. Band 0
            // goes 0, 8, 16, 24, 26 and on to 40, which makes 111 indices per sector.
            int in = BAND_RINGS[band];
            for (int out = in + 1; out <= BAND_RINGS[band + 1]; ++out) {
                if (ringStep(out) == 0)
                    continue;
                row(in, out, sector * SECTOR_SEGMENTS, (sector + 1) * SECTOR_SEGMENTS);
                in = out;
            }
            binCount[size_t(b)] = int(indices.size()) - binFirst[size_t(b)];
        }
    points.push_back(0.0f);
    points.push_back(0.0f);
    return true;
}

RefPtr<Mesh> createWaterMesh(float minRadius, float maxRadius)
{
    WaterGrid grid;
    if (!grid.build(minRadius, maxRadius)) {
        Log::instance().writeFormatted("Water mesh: radii %g to %g (the inner one must be above 0 and below the outer)",
                                       double(minRadius), double(maxRadius));
        return nullptr;
    }
    RefPtr<VertexBuffer> vertices = new VertexBuffer();
    vertices->setStride(2 * sizeof(float));
    vertices->addAttribute(VS_POSITION, 0, 2);
    RefPtr<IndexBuffer> indices = new IndexBuffer();
    // The centre is vertex 65536, one more than a 16-bit index can hold.
    indices->setIndexSize(4);
    const bool made = vertices->create() && indices->create();
    bool uploaded = made;
    if (made) {
        vertices->bind();
        uploaded = vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(grid.points.size() * sizeof(float)),
                                        grid.points.data());
        vertices->unbind();
        indices->bind();
        // The upload stands before the && so that it runs even after the vertex upload failed;
        // either failure ends in the null return below.
        uploaded = indices->bufferData(BufferObject::USAGE_STATIC_DRAW,
                                       GLsizeiptr(grid.indices.size() * sizeof(uint32_t)), grid.indices.data()) &&
                   uploaded;
        indices->unbind();
    }
    if (!uploaded) {
        Log::instance().writeLine("Water mesh: the vertex and index buffers cannot be made");
        return nullptr;
    }
    std::vector<IndexBin> bins;
    for (int b = 0; b < WaterGrid::BIN_COUNT; ++b) {
        IndexBin bin;
        bin.firstIndex = grid.binFirst[size_t(b)];
        bin.indexCount = grid.binCount[size_t(b)];
        // The scan needs a run that isn't empty, as its results are dereferenced; every band holds
        // at least one row. The vertex range it finds becomes the bounds of the ranged draw calls.
        const auto run = grid.indices.begin() + bin.firstIndex;
        const auto [low, high] = std::minmax_element(run, run + bin.indexCount);
        bin.minVertex = int32_t(*low);
        bin.maxVertex = int32_t(*high);
        bin.primitiveType = PT_TRIANGLES;
        bins.push_back(bin);
    }
    RefPtr<Mesh> mesh = new Mesh();
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indices);
    mesh->setIndexBins(bins);
    return mesh;
}

namespace {

constexpr float kRadialInner = 1.0f;
constexpr float kRadialOuter = 1000.0f;

} // namespace

// Shares its radii with radialWaterMesh, so bands culled by these values match the mesh drawn.
float radialWaterMeshRadius(int r) { return WaterGrid::ringRadius(r, kRadialInner, kRadialOuter); }

RefPtr<Mesh> radialWaterMesh()
{
    MeshLibrary& library = MeshLibrary::instance();
    if (const RefPtr<Mesh>& stored = library.find("RadialWaterMesh"))
        return stored;
    RefPtr<Mesh> mesh = createWaterMesh(kRadialInner, kRadialOuter);
    // A failed mesh is not stored, so the next call tries again.
    if (mesh)
        library.add("RadialWaterMesh", mesh);
    return mesh;
}
