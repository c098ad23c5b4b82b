#pragma once

#include "formats/MeshFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace mesh {

struct V3
{
    float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, float s);
float dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);
V3 normalize(V3 a);
float length(V3 a);

struct Vertex
{
    V3 position;
    V3 normal;
    float u = 0, v = 0;
};

// 3x4 affine transform for placing parts (rotation/scale then translation).
struct Transform
{
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    static Transform translate(V3 t);
    static Transform scale(V3 s);
    static Transform rotateX(float a);
    static Transform rotateY(float a);
    static Transform rotateZ(float a);
    Transform operator*(const Transform& o) const;
    V3 point(V3 p) const;
    V3 direction(V3 d) const;
};

// Collects geometry into index bins and writes the engine's mesh format, with tangents
// derived from the texture coordinates.
class MeshBuilder
{
public:
    explicit MeshBuilder(bool withTangents = true) : m_tangents(withTangents) {}

    // Starts a new bin of the given primitive type; later geometry goes into it.
    void beginBin(int primitiveType = 4);
    uint32_t addVertex(const Vertex& v);
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);
    void addLine(uint32_t a, uint32_t b);

    // Shapes, placed by `t`.
    void addBox(V3 halfExtent, const Transform& t = {}, float uvScale = 1.0f);
    void addSphere(float radius, int slices, int stacks, const Transform& t = {}, bool inward = false);
    // Unit icosphere pushed in and out by `displace` (a function of the unit direction).
    void addRock(int subdivisions, const std::function<float(V3)>& displace, const Transform& t = {});
    // Cylinder along +Y from y0 to y1 with radii r0 and r1, capped.
    void addCylinder(float r0, float r1, float y0, float y1, int slices, const Transform& t = {}, bool caps = true);
    // Torus around the local Y axis.
    void addTorus(float radius, float tube, int segments, int sides, const Transform& t = {});
    // Ring in the XZ plane between two radii, facing +Y.
    void addAnnulus(float inner, float outer, int segments, const Transform& t = {});
    // Height field over a square of the XZ plane; `height` of (x, z); triangles whose mean
    // height passes `keep` are added.
    void addHeightField(float half, int cells, const std::function<float(float, float)>& height,
                        const std::function<bool(float meanHeight)>& keep = nullptr, float uvScale = 1.0f,
                        const Transform& t = {});

    MeshData build() const;
    bool write(const char* path) const;
    size_t binCount() const { return m_bins.size(); }

private:
    bool m_tangents;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    struct BinRange
    {
        int primitiveType;
        uint32_t first;
    };
    std::vector<BinRange> m_bins;
};

} // namespace mesh
