#pragma once

#include "math/Vec3.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/VertexBuffer.h"

#include <cstdint>
#include <vector>

// An iso-surface (metaball) generator: a cube of CELLS³ cells accumulates a scalar field and
// a normal field from soft spheres, and marching cubes turns the field into triangles in a
// vertex buffer of position and normal (not normalised), rewritten by every polygonize.
class CubeGrid : public Object
{
public:
    static constexpr int CELLS = 48;
    static constexpr int POINTS_PER_AXIS = CELLS + 1;
    static constexpr int VERTEX_CAPACITY = 0x20000;
    static constexpr int VERTEX_STRIDE = 6 * sizeof(float);

    CubeGrid() = default;

    // The grid spans [-size/2, size/2] on each axis. False, with one log line, for a size that
    // is not a positive finite number or when the buffer cannot be made.
    bool create(float size);
    // Adds one soft sphere; points farther than `radius` from `center` are untouched. False,
    // with one log line, for input that is not finite or a grid not created.
    bool addBall(const Vec3& center, float strength, float radius);
    // Rewrites the vertex buffer with the surface at `isoLevel`. A full buffer truncates the
    // surface. False, with one log line and nothing to draw, when the buffer cannot be written.
    bool polygonize(float isoLevel);
    // Multiplies every value and normal: the owner fades the field instead of clearing it.
    void scaleField(float factor);

    static constexpr int pointIndex(int i, int j, int k) { return k + POINTS_PER_AXIS * (j + POINTS_PER_AXIS * i); }
    int getPointCount() const { return m_pointCount; }
    int getCellCount() const { return m_cellCount; }
    // The field, for owners that write it themselves.
    float& value(int index) { return m_values[size_t(index)]; }
    float value(int index) const { return m_values[size_t(index)]; }
    Vec3& normal(int index) { return m_normals[size_t(index)]; }
    const Vec3& normal(int index) const { return m_normals[size_t(index)]; }
    Vec3 getPointPosition(int index) const;

    float getSize() const { return m_size; }
    const RefPtr<VertexBuffer>& getVertexBuffer() const { return m_vertexBuffer; }
    int getTriangleCount() const { return m_triangleCount; }
    int getVertexCount() const { return m_vertexCount; }
    int getVertexCapacity() const { return m_vertexCapacity; }
    // Bytes the last polygonize mapped and wrote: the surface's own size, none when empty.
    long getUploadedBytes() const { return m_uploadedBytes; }

private:
    struct EdgeVertex
    {
        Vec3 position;
        Vec3 normal;
    };
    static_assert(sizeof(EdgeVertex) == VERTEX_STRIDE);

    // Notes the cells the surface crosses, in cell order with their cases; returns the number of
    // triangles they make.
    int findSurfaceCells(float isoLevel);
    // The first `triangles` triangles of those cells, as vertices.
    void writeSurface(float* out, int triangles, float isoLevel);
    // The surface vertex on edge `edge` of cell (x, y, z), made on first use.
    const EdgeVertex& edgeVertex(int x, int y, int z, int edge, float isoLevel);
    const EdgeVertex& makeEdgeVertex(int slot, int lx, int ly, int lz, int axis, float isoLevel);
    // Empties the cache slots of one of the two point planes it holds.
    void forgetEdgeVertices(int plane);

    RefPtr<VertexBuffer> m_vertexBuffer;
    int m_cells = CELLS;
    float m_size = 0.f;
    int m_pointCount = 0;
    // The field in point order, each kind in one run of memory: the fade is a straight sweep and
    // a cell's corners are fixed index steps apart. Positions are one coordinate per axis step.
    std::vector<float> m_values;
    std::vector<Vec3> m_normals;
    float m_coordinates[POINTS_PER_AXIS] = {};
    int m_cellCount = 0;
    int m_triangleCount = 0;
    int m_vertexCount = 0;
    int m_vertexCapacity = VERTEX_CAPACITY;
    long m_uploadedBytes = 0;
    // Per column of points along z, a bit per point at or above the level of the last polygonize.
    std::vector<uint64_t> m_columnBits;
    static_assert(POINTS_PER_AXIS <= 64);
    // x, y, z (6 bits each) and case (8 bits) of the cells the surface crosses.
    std::vector<uint32_t> m_surfaceCells;
    // Vertices already made, for the grid edges of two point planes (three per point): the
    // index into m_edgeVertices, or -1. Each plane notes its filled slots to empty them again.
    std::vector<int> m_edgeSlots;
    std::vector<int> m_planeSlots[2];
    std::vector<EdgeVertex> m_edgeVertices;
};
