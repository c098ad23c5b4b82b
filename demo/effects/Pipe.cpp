/*
 * Sweeps a superformula outline along several paths and packs the resulting tubes into one vertex
 * buffer and one index buffer. A first pass in create sizes each tube and gives it its own range,
 * so nothing is allocated or uploaded for a request that is refused. The outline is then computed,
 * the vertices are written, and the indices come last because they need the cap positions the
 * vertex pass reports. Ring count and subdivisions fix both totals, and the two writers assert
 * that they filled exactly what was reserved.
 */
#include "effects/Pipe.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "effects/PathFrame.h"
#include "rend/PrimitiveType.h"

#include <cmath>
#include <cstdint>

namespace {

// Far beyond any scene's pipes; keeps the vertex and index totals inside 32-bit counts.
constexpr float kMaxRings = float(1 << 20);
// Signed 32-bit limit, because the index bin stores its counts and vertex numbers as int32_t.
constexpr uint64_t kMaxVertices = INT32_MAX;

// Where one tube's vertices and indices sit in the shared buffers.
struct TubeInfo
{
    float start = 0.f;
    float stop = 0.f;
    // Number of rings, at least 2 once create has accepted the tube.
    uint32_t n = 0;
    // Position in the shared vertex buffer, added to each index of this tube.
    uint32_t firstVertex = 0;
    // Cap bases count from the tube's own first vertex, not from the start of the shared buffer;
    // createVertices fills them in.
    uint32_t frontCapBase = 0;
    uint32_t backCapBase = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// The centre of a cap: mean position and texture coordinate of its rim.
PathVertex capCentre(const PathVertex* rim, uint32_t count, const Vec3& normal)
{
    PathVertex centre;
    for (uint32_t i = 0; i < count; ++i) {
        centre.position += rim[i].position;
        centre.texCoord += rim[i].texCoord;
    }
    centre.position *= 1.f / float(count);
    centre.texCoord *= 1.f / float(count);
    centre.normal = normal;
    return centre;
}

// The element type sets the index size of the buffer, so the 16-bit and 32-bit cases share this
// code.
template <class Index>
RefPtr<IndexBuffer> uploadIndices(const std::vector<Index>& indices)
{
    RefPtr<IndexBuffer> buffer = new IndexBuffer();
    buffer->setIndexSize(int(sizeof(Index)));
    buffer->create();
    buffer->bind();
    buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(indices.size() * sizeof(Index)), indices.data());
    buffer->unbind();
    return buffer;
}

} // namespace

// The radius is the inverse of g = (|sin(w)/b|^n3 + |cos(w)/a|^n2)^(1/n1), with w = m*phi/4. With
// all parameters at 1 and phi = pi, w is pi/4, g is about 1.414 and the radius about 0.707, giving
// the point (-0.707, 0). Note that y comes before x in the parameters.
void Pipe::evaluate(float& y, float& x, float a, float b, float m, float n1, float n2, float n3, float phi)
{
    const float w = m * phi / 4.f;
    const float g = math::pow(math::pow(math::abs(math::sin(w) / b), n3) + math::pow(math::abs(math::cos(w) / a), n2),
                              1.f / n1);
    // Zero, infinite or undefined (a or b zero): no radius, the point sits at the origin.
    if (!(g > 0.f) || !std::isfinite(g)) {
        x = y = 0.f;
        return;
    }
    const float r = 1.f / g;
    x = r * math::cos(phi);
    y = r * math::sin(phi);
}

// Evaluates all points before any normal, since each normal needs the neighbours on both sides.
// The list is closed: the last point joins the first and is not a copy of it.
void Pipe::calculateOutlineShape()
{
    ASSERT(m_subdivisions > 2);
    const uint32_t count = m_subdivisions;
    std::vector<Vec2> points(count), radial(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float phi = float(i) * 6.2831855f / float(count);
        float x = 0.f, y = 0.f;
        evaluate(y, x, m_a, m_b, m_m, m_n1, m_n2, m_n3, phi);
        points[i] = Vec2(m_outlineScale * x, m_outlineScale * y);
        radial[i] = Vec2(math::cos(phi), math::sin(phi));
    }
    // Outward edge normals of the counter-clockwise outline, weighted by edge length.
    std::vector<Vec2> edges(count);
    for (uint32_t k = 0; k < count; ++k) {
        const Vec2 d = points[(k + 1) % count] - points[k];
        // Turning the edge a quarter clockwise points it outwards: from (1, 0) to (0, 1) the edge
        // is (-1, 1) and its normal (1, 1).
        edges[k] = Vec2(d.y, -d.x);
    }
    // A point's normal joins the edges on either side of it; a collapsed outline (all
    // points at the origin) falls back to the radial direction.
    m_outline.resize(count);
    for (uint32_t k = 0; k < count; ++k) {
        // Adding count before subtracting 1 keeps the unsigned index from wrapping at k = 0; with
        // 8 points it picks edge 7.
        Vec2 normal = edges[(k + count - 1) % count] + edges[k];
        const float len = length(normal);
        // Opposite edges can also cancel to a zero sum, which takes the radial direction as well.
        normal = len > 0.f && std::isfinite(len) ? normal * (1.f / len) : radial[k];
        m_outline[k] = Vec4(points[k].x, points[k].y, normal.x, normal.y);
    }
}

// Returns one mesh with a single triangle bin covering all the tubes. The outline is rebuilt on
// each accepted call, so changed settings take effect without calling calculateOutlineShape first.
RefPtr<Mesh> Pipe::create(const std::vector<RefPtr<PipeFunctor>>& funcs, const std::vector<Vec2>& startStop)
{
    ASSERT(funcs.size() > 0);
    ASSERT(startStop.size() == funcs.size());
    ASSERT(m_segments > 0);
    ASSERT(m_subdivisions > 0);
    const uint32_t S = m_subdivisions;

    std::vector<TubeInfo> tubes(funcs.size());
    uint64_t totalVertices = 0, totalIndices = 0;
    for (size_t i = 0; i < funcs.size(); ++i) {
        TubeInfo& tube = tubes[i];
        tube.start = startStop[i].x;
        tube.stop = startStop[i].y;
        // Signed: a stop before the start must not wrap around to a huge ring count.
        const float rings = (tube.stop - tube.start) * float(m_segments);
        // The negated test also refuses a NaN ring count. Two rings are the least that form a
        // wall, and they keep the division by n - 1 in createVertices away from zero.
        if (!(rings >= 2.f) || rings > kMaxRings) {
            Log::instance().writeFormatted("Pipe %zu over [%g, %g] needs between 2 and %.0f rings, not %g", i,
                                           double(tube.start), double(tube.stop), double(kMaxRings), double(rings));
            return nullptr;
        }
        // The fraction is dropped and the step stretched to fit: an interval of 2.6 at 4 segments
        // gives 10.4, so 10 rings, 0.26 apart.
        tube.n = uint32_t(rings);
        tube.firstVertex = uint32_t(totalVertices);
        tube.firstIndex = uint32_t(totalIndices);
        // n rings plus two cap rims of S points, and two cap centres. With S = 8 and n = 10 that
        // is 8 * 12 + 2 = 98 vertices.
        const uint64_t vertices = uint64_t(S) * (tube.n + 2) + 2;
        // The wall has n - 1 bands of 2S triangles and the caps add S each, 2Sn in total. With S =
        // 8 and n = 10 that is 160 triangles, or 480 indices.
        const uint64_t indices = 6 * uint64_t(S) * tube.n;
        // The sums are 64-bit, so they are compared before anything is narrowed to 32 bits.
        if (totalVertices + vertices > kMaxVertices || totalIndices + indices > kMaxVertices) {
            Log::instance().writeFormatted("Pipe %zu over [%g, %g] makes the mesh too big to index", i,
                                           double(tube.start), double(tube.stop));
            return nullptr;
        }
        tube.vertexCount = uint32_t(vertices);
        tube.indexCount = uint32_t(indices);
        totalVertices += vertices;
        totalIndices += indices;
    }

    calculateOutlineShape();

    std::vector<PathVertex> vertices(totalVertices);
    for (size_t i = 0; i < funcs.size(); ++i) {
        TubeInfo& tube = tubes[i];
        // Must run for every tube before fillIndices, which reads the cap bases stored here.
        createVertices(*funcs[i], tube.start, tube.stop, vertices.data() + tube.firstVertex, tube.vertexCount,
                       tube.n, tube.frontCapBase, tube.backCapBase);
    }
    RefPtr<VertexBuffer> vertexBuffer = createPathVertexBuffer();
    vertexBuffer->bind();
    vertexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(vertices.size() * sizeof(PathVertex)),
                             vertices.data());
    vertexBuffer->unbind();

    RefPtr<IndexBuffer> indexBuffer;
    // The vector's element type selects the index width for both the filling and the upload.
    auto fillIndices = [&](auto indices) {
        for (const TubeInfo& tube : tubes)
            createIndices(indices.data() + tube.firstIndex, tube.indexCount, tube.firstVertex, tube.vertexCount,
                          tube.n, tube.frontCapBase, tube.backCapBase);
        indexBuffer = uploadIndices(indices);
    };
    // A tube has more indices than vertices (6Sn against S(n + 2) + 2, with S and n at least 3 and
    // 2), so a total below 65536 also keeps each vertex number within 16 bits.
    if (totalIndices < 65536)
        fillIndices(std::vector<uint16_t>(totalIndices));
    else
        fillIndices(std::vector<uint32_t>(totalIndices));

    IndexBin bin;
    bin.firstIndex = 0;
    bin.indexCount = int32_t(totalIndices);
    bin.minVertex = 0;
    bin.maxVertex = int32_t(totalVertices - 1);
    bin.primitiveType = PT_TRIANGLES;
    RefPtr<Mesh> mesh = new Mesh();
    mesh->setVertexBuffer(vertexBuffer);
    mesh->setIndexBuffer(indexBuffer);
    mesh->setIndexBins({bin});
    return mesh;
}

// Writes the rings in path order, then the front rim and its centre, then the back rim and its
// centre. createIndices relies on exactly this order. Returns the number of vertices written.
uint32_t Pipe::createVertices(PipeFunctor& functor, float start, float stop, PathVertex* dst, uint32_t maxVertices,
                              uint32_t n, uint32_t& frontCapBase, uint32_t& backCapBase) const
{
    const uint32_t S = m_subdivisions;
    // Divided by n rather than n - 1, which is why the last ring stops one step short: from 0 to
    // 2.5 with 10 rings the step is 0.25 and the last ring lies at 2.25.
    const float step = (stop - start) / float(n);
    Vec3 p0, p1;
    float scale = 0.f;
    functor.evaluate(p0, start, scale);
    functor.evaluate(p1, start + step, scale);
    // A virtual point one step before the start gives the first ring a tangent.
    Vec3 previous = p0 - (p1 - p0);
    PathFrame frame;
    frame.start(previous, p0);

    const float uStep = m_uRange / float(S - 1);
    const float vStep = m_vRange / float(n - 1);
    uint32_t count = 0;
    Vec3 firstTangent, lastTangent;
    for (uint32_t i = 0; i < n; ++i) {
        Vec3 centre;
        float radius = 1.f;
        functor.evaluate(centre, start + step * float(i), radius);
        // The first step repeats the segment that start used, so it leaves the orientation as it
        // was. The result can be ignored: on a segment without direction the frame is unchanged,
        // and the ring reuses the last orientation.
        frame.step(previous, centre);
        const Vec3& normal = frame.getNormal();
        const Vec3& binormal = frame.getBinormal();
        for (uint32_t j = 0; j < S; ++j) {
            const Vec4& point = m_outline[j];
            PathVertex& v = dst[count++];
            // The functor's scale multiplies the outline's x along the normal and its y along the
            // binormal, so thickness changes without altering the shape.
            v.position = centre + normal * (radius * point.x) + binormal * (radius * point.y);
            v.normal = normalize(normal * point.z + binormal * point.w);
            v.texCoord = Vec2(float(j) * uStep, float(i) * vStep);
        }
        if (i == 0)
            firstTangent = frame.getTangent();
        lastTangent = frame.getTangent();
        previous = centre;
    }

    // The front cap faces back along the path, so its rim runs the other way round.
    frontCapBase = count;
    for (uint32_t j = S; j-- > 0;) {
        // Rim points are copied rather than shared, because a cap needs its own flat normal while
        // the wall keeps the smooth one. Position and texture coordinate carry over.
        dst[count] = dst[j];
        dst[count++].normal = -firstTangent;
    }
    dst[count] = capCentre(dst + frontCapBase, S, -firstTangent);
    ++count;
    backCapBase = count;
    for (uint32_t j = 0; j < S; ++j) {
        // The last ring begins at (n - 1) * S and keeps its order, since this cap faces forward
        // along the path.
        dst[count] = dst[(n - 1) * S + j];
        dst[count++].normal = lastTangent;
    }
    dst[count] = capCentre(dst + backCapBase, S, lastTangent);
    ++count;
    // Tubes lie back to back in the shared array, so writing more than was reserved would run into
    // the next one.
    ASSERT(count == maxVertices);
    return count;
}

template <class Index>
void Pipe::createIndices(Index* dst, uint32_t maxIndices, uint32_t base, uint32_t vertexCount, uint32_t n,
                         uint32_t frontCapBase, uint32_t backCapBase) const
{
    const uint32_t S = m_subdivisions;
    uint32_t count = 0;
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        dst[count++] = Index(a);
        dst[count++] = Index(b);
        dst[count++] = Index(c);
    };
    // Joins each ring to the next with two triangles per outline edge, wound counter-clockwise
    // seen from outside. The modulo closes the tube by joining the last point to the first.
    for (uint32_t j = 0; j + 1 < n; ++j) {
        for (uint32_t k = 0; k < S; ++k) {
            const uint32_t p00 = base + j * S + k;
            const uint32_t p01 = base + j * S + (k + 1) % S;
            const uint32_t p11 = base + (j + 1) * S + (k + 1) % S;
            const uint32_t p10 = base + (j + 1) * S + k;
            triangle(p00, p01, p11);
            triangle(p00, p11, p10);
        }
    }
    // The front centre is the vertex just before the back cap, and the back centre is the tube's
    // last vertex.
    const uint32_t frontCentre = base + backCapBase - 1;
    // The front rim was stored reversed, so ascending m already winds it to face backwards. The
    // descending loop changes only the order of the triangles, not their winding.
    for (uint32_t m = S; m-- > 0;)
        triangle(frontCentre, base + frontCapBase + m, base + frontCapBase + (m + 1) % S);
    const uint32_t backCentre = base + vertexCount - 1;
    for (uint32_t m = 0; m < S; ++m)
        triangle(backCentre, base + backCapBase + m, base + backCapBase + (m + 1) % S);
    ASSERT(count == maxIndices);
}
