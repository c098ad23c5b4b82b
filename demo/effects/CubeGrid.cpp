#include "effects/CubeGrid.h"

#include "core/Log.h"
#include "effects/MarchingCubesTables.h"
#include "formats/VertexSemantic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isFinite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Below this share of the radius the normal term d·radius/r² would blow up (and at the centre
// divide by zero); the field's fading would then carry the NaN for ever.
constexpr float kNormalCutoffSquared = 1e-10f;

// Index steps to the next point along x, y and z.
constexpr int kAxisStride[3] = {CubeGrid::POINTS_PER_AXIS * CubeGrid::POINTS_PER_AXIS, CubeGrid::POINTS_PER_AXIS, 1};

void scaleRun(float* data, size_t count, float factor)
{
    size_t f = 0;
    // Fixed blocks of eight become vector multiplies even where the optimiser is told to keep
    // loops cheap.
    for (; f + 8 <= count; f += 8)
        for (size_t l = 0; l < 8; ++l)
            data[f + l] *= factor;
    for (; f < count; ++f)
        data[f] *= factor;
}

// A cell edge as a grid edge: its axis and its lower point relative to the cell's first point.
// A grid edge is shared by up to four cells; its vertex is made once, from the lower point up,
// whichever cell needs it first.
struct EdgeSpan
{
    int axis;
    int lower[3];
};

constexpr std::array<EdgeSpan, MarchingCubesTables::EDGES> makeEdgeSpans()
{
    std::array<EdgeSpan, MarchingCubesTables::EDGES> spans{};
    for (int e = 0; e < MarchingCubesTables::EDGES; ++e) {
        const int* a = MarchingCubesTables::kCornerOffset[MarchingCubesTables::kEdgeCorners[e][0]];
        const int* b = MarchingCubesTables::kCornerOffset[MarchingCubesTables::kEdgeCorners[e][1]];
        for (int k = 0; k < 3; ++k) {
            if (a[k] != b[k])
                spans[size_t(e)].axis = k;
            spans[size_t(e)].lower[k] = a[k] < b[k] ? a[k] : b[k];
        }
    }
    return spans;
}

constexpr std::array<EdgeSpan, MarchingCubesTables::EDGES> kEdgeSpans = makeEdgeSpans();

// Bit k set when values[k] is not below the level (a NaN counts as not below), for one column.
uint64_t bitsAtOrAbove(const float* values, float isoLevel)
{
    uint64_t below = 0;
    int k = 0;
#if defined(__SSE2__)
    // Four comparisons per instruction: a bit at a time, this loop was half of polygonize.
    const __m128 level = _mm_set1_ps(isoLevel);
    for (; k + 4 <= CubeGrid::POINTS_PER_AXIS; k += 4)
        below |= uint64_t(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(values + k), level))) << k;
#endif
    for (; k < CubeGrid::POINTS_PER_AXIS; ++k)
        below |= uint64_t(values[k] < isoLevel) << k;
    return ~below & ((uint64_t(1) << CubeGrid::POINTS_PER_AXIS) - 1);
}

} // namespace

Vec3 CubeGrid::getPointPosition(int index) const
{
    const int i = index / kAxisStride[0];
    const int j = index / kAxisStride[1] % POINTS_PER_AXIS;
    const int k = index % POINTS_PER_AXIS;
    return Vec3(m_coordinates[i], m_coordinates[j], m_coordinates[k]);
}

bool CubeGrid::create(float size)
{
    if (!(size > 0.f) || !std::isfinite(size)) {
        Log::instance().writeFormatted("CubeGrid::create: size %g is not a positive finite number", double(size));
        return false;
    }
    m_size = size;
    const int n = m_cells;
    m_pointCount = POINTS_PER_AXIS * POINTS_PER_AXIS * POINTS_PER_AXIS;
    m_values.assign(size_t(m_pointCount), 0.f);
    m_normals.assign(size_t(m_pointCount), Vec3());
    for (int i = 0; i <= n; ++i)
        m_coordinates[i] = float(i) * size / float(n) - size / 2.f;
    m_cellCount = n * n * n;

    m_edgeSlots.assign(size_t(2 * POINTS_PER_AXIS * POINTS_PER_AXIS * 3), -1);
    for (std::vector<int>& slots : m_planeSlots) {
        slots.clear();
        slots.reserve(VERTEX_CAPACITY);
    }
    m_edgeVertices.clear();
    m_edgeVertices.reserve(VERTEX_CAPACITY);
    m_surfaceCells.clear();
    m_surfaceCells.reserve(size_t(CELLS) * CELLS * CELLS);
    m_columnBits.assign(size_t(POINTS_PER_AXIS) * POINTS_PER_AXIS, 0);
    m_triangleCount = 0;
    m_vertexCount = 0;
    m_vertexCapacity = VERTEX_CAPACITY;
    m_uploadedBytes = 0;
    m_vertexBuffer = new VertexBuffer;
    m_vertexBuffer->setStride(VERTEX_STRIDE);
    m_vertexBuffer->addAttribute(VS_POSITION, 0, 3);
    m_vertexBuffer->addAttribute(VS_NORMAL, 3 * sizeof(float), 3);
    if (!m_vertexBuffer->create()) {
        Log::instance().writeLine("CubeGrid::create: the vertex buffer cannot be made");
        return false;
    }
    m_vertexBuffer->bind();
    m_vertexBuffer->bufferData(BufferObject::USAGE_STREAM_DRAW, GLsizeiptr(m_vertexCapacity) * VERTEX_STRIDE,
                               nullptr);
    m_vertexBuffer->unbind();
    return true;
}

bool CubeGrid::addBall(const Vec3& center, float strength, float radius)
{
    if (!isFinite(center) || !std::isfinite(strength) || !std::isfinite(radius)) {
        Log::instance().writeLine("CubeGrid::addBall: a ball with a coordinate that is not finite is left out");
        return false;
    }
    if (m_pointCount == 0) {
        Log::instance().writeLine("CubeGrid::addBall: the grid has not been created");
        return false;
    }
    const int n = m_cells;
    const float g = float(n) / m_size;
    const float h = float(n / 2);
    // The index box in floats first: a ball far outside must not overflow the conversion.
    int lower[3], upper[3];
    for (int a = 0; a < 3; ++a) {
        const float lo = std::floor((center[a] - radius) * g + h);
        const float hi = std::ceil((center[a] + radius) * g + h) + 1.f;
        if (lo > float(n) || hi < 1.f)
            return true;
        lower[a] = lo < 0.f ? 0 : int(lo);
        upper[a] = hi > float(n + 1) ? n + 1 : int(hi);
    }
    const float radius2 = radius * radius;
    for (int i = lower[0]; i < upper[0]; ++i)
        for (int j = lower[1]; j < upper[1]; ++j) {
            // Only the row's chord through the sphere can be reached (half the box's points lie
            // outside it); a point more either side keeps the test below the one that decides.
            const float dx = m_coordinates[i] - center.x, dy = m_coordinates[j] - center.y;
            const float across = radius2 - dx * dx - dy * dy;
            if (across < 0.f)
                continue;
            const float half = std::sqrt(across) * g;
            const int first = std::max(lower[2], int(std::floor((center.z * g + h) - half)) - 1);
            const int end = std::min(upper[2], int(std::ceil((center.z * g + h) + half)) + 2);
            for (int k = first; k < end; ++k) {
                const size_t p = size_t(pointIndex(i, j, k));
                const Vec3 d = Vec3(m_coordinates[i], m_coordinates[j], m_coordinates[k]) - center;
                const float r2 = dot(d, d);
                if (r2 > radius2)
                    continue;
                const float r = std::sqrt(r2);
                if (r < radius / 3.f) {
                    m_values[p] += strength * (1.f - 3.f * r2 / radius2);
                } else if (r < radius) {
                    const float t = 1.f - r / radius;
                    m_values[p] += 1.5f * strength * t * t;
                } else {
                    continue;
                }
                if (r2 > kNormalCutoffSquared * radius2)
                    m_normals[p] += d * (radius / r2);
            }
        }
    return true;
}

void CubeGrid::scaleField(float factor)
{
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    scaleRun(m_values.data(), m_values.size(), factor);
    scaleRun(reinterpret_cast<float*>(m_normals.data()), m_normals.size() * 3, factor);
}

inline const CubeGrid::EdgeVertex& CubeGrid::edgeVertex(int x, int y, int z, int edge, float isoLevel)
{
    const EdgeSpan& span = kEdgeSpans[size_t(edge)];
    const int lx = x + span.lower[0], ly = y + span.lower[1], lz = z + span.lower[2];
    const int plane = lx & 1;
    const int slot = ((plane * POINTS_PER_AXIS + ly) * POINTS_PER_AXIS + lz) * 3 + span.axis;
    const int index = m_edgeSlots[size_t(slot)];
    return index >= 0 ? m_edgeVertices[size_t(index)] : makeEdgeVertex(slot, lx, ly, lz, span.axis, isoLevel);
}

const CubeGrid::EdgeVertex& CubeGrid::makeEdgeVertex(int slot, int lx, int ly, int lz, int axis, float isoLevel)
{
    const int a = pointIndex(lx, ly, lz);
    const int b = a + kAxisStride[axis];
    const Vec3 pa(m_coordinates[lx], m_coordinates[ly], m_coordinates[lz]);
    Vec3 pb = pa;
    pb[axis] = m_coordinates[(axis == 0 ? lx : axis == 1 ? ly : lz) + 1];
    const Vec3& na = m_normals[size_t(a)];
    const Vec3& nb = m_normals[size_t(b)];
    const float mu = (isoLevel - m_values[size_t(a)]) / (m_values[size_t(b)] - m_values[size_t(a)]);
    m_edgeSlots[size_t(slot)] = int(m_edgeVertices.size());
    m_planeSlots[lx & 1].push_back(slot);
    m_edgeVertices.push_back({pa + (pb - pa) * mu, na + (nb - na) * mu});
    return m_edgeVertices.back();
}

void CubeGrid::forgetEdgeVertices(int plane)
{
    for (int slot : m_planeSlots[plane])
        m_edgeSlots[size_t(slot)] = -1;
    m_planeSlots[plane].clear();
}

int CubeGrid::findSurfaceCells(float isoLevel)
{
    // One bit per point, set at or above the level, one 64-bit word per column of points along
    // z: the cells of a row that have corners on both sides come out of four words at once, and
    // so do their cases; every other cell is never looked at.
    for (int column = 0; column < POINTS_PER_AXIS * POINTS_PER_AXIS; ++column)
        m_columnBits[size_t(column)] = bitsAtOrAbove(&m_values[size_t(column) * POINTS_PER_AXIS], isoLevel);
    constexpr uint64_t kCellBits = (uint64_t(1) << CELLS) - 1;
    m_surfaceCells.clear();
    int triangles = 0;
    for (int x = 0; x < CELLS; ++x)
        for (int y = 0; y < CELLS; ++y) {
            // Columns at (x, y), (x, y + 1), (x + 1, y), (x + 1, y + 1); bit z of a cell mask is
            // cell z, whose corners are points z and z + 1.
            const uint64_t* row = &m_columnBits[size_t(x * POINTS_PER_AXIS + y)];
            const uint64_t c00 = row[0], c01 = row[1], c10 = row[POINTS_PER_AXIS], c11 = row[POINTS_PER_AXIS + 1];
            const uint64_t any = c00 | c01 | c10 | c11;
            const uint64_t all = c00 & c01 & c10 & c11;
            for (uint64_t cells = (any | (any >> 1)) & ~(all & (all >> 1)) & kCellBits; cells != 0;
                 cells &= cells - 1) {
                const int z = std::countr_zero(cells);
                const int above = int((c00 >> z) & 1) | int((c00 >> z) & 2) | int((c01 >> (z + 1)) & 1) << 2 |
                                  int((c01 >> z) & 1) << 3 | int((c10 >> z) & 1) << 4 | int((c10 >> z) & 2) << 4 |
                                  int((c11 >> (z + 1)) & 1) << 6 | int((c11 >> z) & 1) << 7;
                const int cubeIndex = ~above & 0xFF;
                m_surfaceCells.push_back(uint32_t(x << 20 | y << 14 | z << 8 | cubeIndex));
                triangles += kMarchingCubes.triangleCount[cubeIndex];
            }
        }
    return triangles;
}

void CubeGrid::writeSurface(float* out, int triangles, float isoLevel)
{
    int x = -2;
    for (uint32_t cell : m_surfaceCells) {
        if (triangles == 0)
            break;
        const int cx = int(cell >> 20), cy = int(cell >> 14) & 63, cz = int(cell >> 8) & 63;
        // Cells at x use the edges of point planes x and x + 1: moving on by one plane, plane
        // x + 1 takes the slots of plane x - 1, which no cell needs any more.
        if (cx != x) {
            forgetEdgeVertices((cx + 1) & 1);
            if (cx != x + 1)
                forgetEdgeVertices(cx & 1);
            x = cx;
        }
        const int8_t* row = kMarchingCubes.triangles[cell & 0xFF];
        for (int t = 0; row[t] >= 0 && triangles > 0; t += 3, --triangles) {
            const int order[3] = {row[t], row[t + 2], row[t + 1]};
            for (int e : order) {
                std::memcpy(out, &edgeVertex(cx, cy, cz, e, isoLevel), VERTEX_STRIDE);
                out += 6;
            }
        }
    }
    forgetEdgeVertices(0);
    forgetEdgeVertices(1);
    m_edgeVertices.clear();
}

bool CubeGrid::polygonize(float isoLevel)
{
    // Whatever happens below, a stale count is never drawn.
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_uploadedBytes = 0;
    if (!m_vertexBuffer) {
        Log::instance().writeLine("CubeGrid::polygonize: the grid has not been created");
        return false;
    }
    // A full buffer ends the surface at the last triangle that leaves room below the capacity.
    const int triangles = std::min(findSurfaceCells(isoLevel), (m_vertexCapacity - 1) / 3);
    if (triangles == 0)
        return true;
    // Counted first, so only the bytes the surface fills are mapped and sent.
    const GLsizeiptr bytes = GLsizeiptr(triangles) * 3 * VERTEX_STRIDE;
    m_vertexBuffer->bind();
    float* out = static_cast<float*>(m_vertexBuffer->mapRange(0, bytes));
    if (!out) {
        m_vertexBuffer->unbind();
        Log::instance().writeLine("CubeGrid::polygonize: the vertex buffer cannot be mapped");
        return false;
    }
    writeSurface(out, triangles, isoLevel);
    const bool intact = m_vertexBuffer->unmap();
    m_vertexBuffer->unbind();
    if (!intact) {
        Log::instance().writeLine("CubeGrid::polygonize: the vertex buffer lost its contents while mapped");
        return false;
    }
    m_uploadedBytes = long(bytes);
    m_vertexCount = triangles * 3;
    m_triangleCount = triangles;
    return true;
}
