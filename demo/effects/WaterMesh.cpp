#include "effects/WaterMesh.h"

#include "io/MeshLibrary.h"

#include "core/Log.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"

#include <cmath>
#include <numbers>

bool WaterGrid::build(float minRadius, float maxRadius)
{
    if (!std::isfinite(minRadius) || !std::isfinite(maxRadius) || !(minRadius > 0.0f) || !(maxRadius > minRadius))
        return false;
    points.clear();
    indices.clear();
    points.reserve(2 * size_t(VERTEX_COUNT));
    indices.reserve(size_t(INDEX_COUNT));
    for (int r = 0; r < RINGS; ++r) {
        const double u = double(r) / RINGS;
        const double radius = minRadius + (double(maxRadius) - minRadius) * u * u * u;
        for (int s = 0; s < SEGMENTS; ++s) {
            const double angle = s * 2.0 * std::numbers::pi / SEGMENTS;
            points.push_back(float(std::cos(angle) * radius));
            points.push_back(float(std::sin(angle) * radius));
        }
    }
    for (uint32_t r = 0; r + 1 < RINGS; ++r)
        for (uint32_t s = 0; s < SEGMENTS; ++s) {
            const uint32_t next = (s + 1) % SEGMENTS;
            const uint32_t inner = r * SEGMENTS, outer = (r + 1) * SEGMENTS;
            indices.insert(indices.end(), {inner + s, inner + next, outer + next, inner + s, outer + next, outer + s});
        }
    points.push_back(0.0f);
    points.push_back(0.0f);
    for (uint32_t s = 0; s < SEGMENTS; ++s)
        indices.insert(indices.end(), {uint32_t(CENTRE), (s + 1) % SEGMENTS, s});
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
    indices->setIndexSize(4);
    const bool made = vertices->create() && indices->create();
    bool uploaded = made;
    if (made) {
        vertices->bind();
        uploaded = vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, GLsizeiptr(grid.points.size() * sizeof(float)),
                                        grid.points.data());
        vertices->unbind();
        indices->bind();
        uploaded = indices->bufferData(BufferObject::USAGE_STATIC_DRAW,
                                       GLsizeiptr(grid.indices.size() * sizeof(uint32_t)), grid.indices.data()) &&
                   uploaded;
        indices->unbind();
    }
    if (!uploaded) {
        Log::instance().writeLine("Water mesh: the vertex and index buffers cannot be made");
        return nullptr;
    }
    IndexBin bin;
    bin.firstIndex = 0;
    bin.indexCount = WaterGrid::INDEX_COUNT;
    bin.minVertex = 0;
    bin.maxVertex = WaterGrid::VERTEX_COUNT - 1;
    bin.primitiveType = PT_TRIANGLES;
    RefPtr<Mesh> mesh = new Mesh();
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indices);
    mesh->setIndexBins({bin});
    return mesh;
}

RefPtr<Mesh> radialWaterMesh()
{
    MeshLibrary& library = MeshLibrary::instance();
    if (const RefPtr<Mesh>& stored = library.find("RadialWaterMesh"))
        return stored;
    RefPtr<Mesh> mesh = createWaterMesh(1.0f, 1000.0f);
    if (mesh)
        library.add("RadialWaterMesh", mesh);
    return mesh;
}
