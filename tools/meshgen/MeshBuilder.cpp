/*
 * Generates vertices and indices for simple shapes and packs them into the mesh format. The shape
 * methods append to shared lists: they send positions through Transform::point and normals through
 * Transform::direction, then count their triangles from a base vertex index. beginBin() marks
 * where a new run of indices starts, so it comes before the shapes meant for that run. build()
 * leaves the lists untouched, adds tangents and bin ranges, and write() saves its result.
 */
#include "MeshBuilder.h"

#include "formats/MeshWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace mesh {

constexpr float kPi = 3.14159265358979f;

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float length(V3 a) { return std::sqrt(dot(a, a)); }
V3 normalize(V3 a)
{
    float l = length(a);
    // A vector too short to have a direction becomes +y, which avoids dividing by zero and still
    // gives unit length.
    return l > 1e-12f ? a * (1.0f / l) : V3{0, 1, 0};
}

Transform Transform::translate(V3 t)
{
    // The factories set only their own entries and rely on a default Transform being the identity;
    // column 3 holds the translation.
    Transform r;
    r.m[0][3] = t.x, r.m[1][3] = t.y, r.m[2][3] = t.z;
    return r;
}

Transform Transform::scale(V3 s)
{
    Transform r;
    r.m[0][0] = s.x, r.m[1][1] = s.y, r.m[2][2] = s.z;
    return r;
}

Transform Transform::rotateX(float a)
{
    // A positive angle turns +y towards +z; likewise rotateY turns +z towards +x, and rotateZ +x
    // towards +y.
    Transform r;
    r.m[1][1] = std::cos(a), r.m[1][2] = -std::sin(a), r.m[2][1] = std::sin(a), r.m[2][2] = std::cos(a);
    return r;
}

Transform Transform::rotateY(float a)
{
    Transform r;
    r.m[0][0] = std::cos(a), r.m[0][2] = std::sin(a), r.m[2][0] = -std::sin(a), r.m[2][2] = std::cos(a);
    return r;
}

Transform Transform::rotateZ(float a)
{
    Transform r;
    r.m[0][0] = std::cos(a), r.m[0][1] = -std::sin(a), r.m[1][0] = std::sin(a), r.m[1][1] = std::cos(a);
    return r;
}

Transform Transform::operator*(const Transform& o) const
{
    Transform r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // The right-hand transform applies first. The implied fourth row is 0 0 0 1, so only
            // column 3 picks up this translation: translate(1, 0, 0) times a scale of 2 takes x =
            // 3 to 7.
            float s = j == 3 ? m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k)
                s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

V3 Transform::point(V3 p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

V3 Transform::direction(V3 d) const
{
    // Normals go through the inverse transpose; for our rotations and positive scales the
    // cofactor matrix gives the same direction.
    V3 c0{m[0][0], m[1][0], m[2][0]}, c1{m[0][1], m[1][1], m[2][1]}, c2{m[0][2], m[1][2], m[2][2]};
    // Each cofactor column is the cross product of the other two columns. A scale of (2, 1, 1)
    // gives the diagonal (1, 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0) before normalizing
    // and leans away from the stretched axis.
    V3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    return normalize(r0 * d.x + r1 * d.y + r2 * d.z);
}

void MeshBuilder::beginBin(int primitiveType)
{
    // Only the start is kept; build() takes the next bin's start, or the end of the index list, as
    // the end.
    m_bins.push_back({primitiveType, static_cast<uint32_t>(m_indices.size())});
}

uint32_t MeshBuilder::addVertex(const Vertex& v)
{
    // Shapes added without beginBin() still need a bin to be listed in, so the first vertex opens
    // a default one.
    if (m_bins.empty())
        beginBin();
    m_vertices.push_back(v);
    return static_cast<uint32_t>(m_vertices.size() - 1);
}

void MeshBuilder::addTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    // The indices join the newest bin whatever its type; build() reads bins of type 4 in threes,
    // so lines must not be mixed in.
    m_indices.insert(m_indices.end(), {a, b, c});
}

void MeshBuilder::addLine(uint32_t a, uint32_t b)
{
    m_indices.insert(m_indices.end(), {a, b});
}

void MeshBuilder::addBox(V3 h, const Transform& t, float uvScale)
{
    // Six faces, each with its own four vertices so edges stay sharp.
    const V3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const V3& n : normals) {
        // On the top and bottom faces y is parallel to the normal and the cross product would be
        // zero, so z serves as up.
        V3 up = std::fabs(n.y) > 0.5f ? V3{0, 0, 1} : V3{0, 1, 0};
        V3 side = cross(up, n);
        V3 center{n.x * h.x, n.y * h.y, n.z * h.z};
        auto extent = [&](V3 axis) { return std::fabs(axis.x) * h.x + std::fabs(axis.y) * h.y + std::fabs(axis.z) * h.z; };
        float su = extent(side), sv = extent(up);
        uint32_t base = 0;
        for (int i = 0; i < 4; ++i) {
            // The corners run (-, -), (+, -), (+, +), (-, +) along side and up. As side x up = n,
            // this is counter-clockwise seen from outside.
            float a = (i == 1 || i == 2) ? 1.0f : -1.0f, b = (i >= 2) ? 1.0f : -1.0f;
            V3 p = center + side * (a * su) + up * (b * sv);
            // Texture coordinates grow with the half size, so the texture keeps its scale on every
            // face: half size 3 with uvScale 2 runs from 0 to 6.
            Vertex v{t.point(p), t.direction(n), (a * 0.5f + 0.5f) * uvScale * su, (b * 0.5f + 0.5f) * uvScale * sv};
            uint32_t idx = addVertex(v);
            if (i == 0)
                base = idx;
        }
        addTriangle(base, base + 1, base + 2);
        addTriangle(base, base + 2, base + 3);
    }
}

void MeshBuilder::addSphere(float radius, int slices, int stacks, const Transform& t, bool inward)
{
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (int j = 0; j <= stacks; ++j) {
        float v = j / float(stacks), lat = (0.5f - v) * kPi;
        // The extra column repeats the first position with u = 1 instead of 0; a shared vertex
        // would squeeze the whole texture backwards into the last slice. With 8 slices and 4
        // stacks this makes 9 * 5 = 45 vertices.
        for (int i = 0; i <= slices; ++i) {
            float u = i / float(slices), lon = u * 2.0f * kPi;
            V3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            addVertex({t.point(n * radius), t.direction(inward ? n * -1.0f : n), u, v});
        }
    }
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // c lies one row below a. A pole is a whole row of vertices at one point, so there one
            // triangle of each pair shrinks to nothing.
            uint32_t a = base + j * (slices + 1) + i, b = a + 1, c = a + slices + 1, d = c + 1;
            // Rows run from the north pole down, columns eastwards: (a, b, c) turns
            // counter-clockwise seen from outside.
            if (inward) {
                // Reversing the order matches the negated normals, so the sphere faces a viewer
                // inside.
                addTriangle(a, c, b);
                addTriangle(b, c, d);
            } else {
                addTriangle(a, b, c);
                addTriangle(b, d, c);
            }
        }
}

void MeshBuilder::addRock(int subdivisions, const std::function<float(V3)>& displace, const Transform& t)
{
    // Icosahedron, subdivided on the unit sphere, then displaced along the radius.
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> p = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                         {0, -1, -g}, {0, 1, -g}, {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    for (V3& q : p)
        q = normalize(q);
    std::vector<std::array<uint32_t, 3>> faces = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
        {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    // Each round turns a face into four: two rounds take 20 faces to 320 and 12 vertices to 162.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto midpoint = [&](uint32_t a, uint32_t b) {
            // The edge's key is the same from either side, so both faces share one midpoint;
            // separate ones would split the surface and its normals.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end())
                return it->second;
            p.push_back(normalize(p[a] + p[b]));
            return mid[key] = static_cast<uint32_t>(p.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (auto& f : faces) {
            uint32_t ab = midpoint(f[0], f[1]), bc = midpoint(f[1], f[2]), ca = midpoint(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    std::vector<V3> pos(p.size()), nrm(p.size(), V3{});
    // displace gets the unit direction and returns a fraction of the radius: 0.1 puts the point at
    // 1.1. Normals come afterwards, from the moved points.
    for (size_t i = 0; i < p.size(); ++i)
        pos[i] = p[i] * (1.0f + displace(p[i]));
    for (auto& f : faces) {
        // The icosahedron's faces wind clockwise seen from outside; flip to counter-clockwise.
        V3 n = cross(pos[f[2]] - pos[f[0]], pos[f[1]] - pos[f[0]]);
        // The cross product's length is twice the triangle's area, so large faces weigh more in
        // the shared normal.
        for (uint32_t i : f)
            nrm[i] = nrm[i] + n;
    }
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (size_t i = 0; i < p.size(); ++i) {
        // Spherical projection for texture coordinates: good enough on rough rock.
        float u = 0.5f + std::atan2(p[i].z, p[i].x) / (2 * kPi), v = 0.5f - std::asin(std::clamp(p[i].y, -1.0f, 1.0f)) / kPi;
        // Doubling u takes the texture round the rock twice. The clamp on y guards asin against
        // rounding that passes 1, where it has no value.
        addVertex({t.point(pos[i]), t.direction(normalize(nrm[i])), u * 2, v});
    }
    for (auto& f : faces)
        addTriangle(base + f[0], base + f[2], base + f[1]);
}

void MeshBuilder::addCylinder(float r0, float r1, float y0, float y1, int slices, const Transform& t, bool caps)
{
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    // The y part of the side normal before normalizing. Going from radius 1 to 0 over height 1
    // gives slope 1, a normal tilted 45 degrees up; equal radii give 0. y0 and y1 must differ.
    float slope = (r0 - r1) / (y1 - y0);
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= slices; ++i) {
            float a = i / float(slices) * 2 * kPi, r = j ? r1 : r0, y = j ? y1 : y0;
            V3 n = normalize({std::cos(a), slope, std::sin(a)});
            addVertex({t.point({std::cos(a) * r, y, std::sin(a) * r}), t.direction(n), i / float(slices), float(j)});
        }
    for (int i = 0; i < slices; ++i) {
        uint32_t a = base + i, b = a + 1, c = a + slices + 1, d = c + 1;
        addTriangle(a, c, b);
        addTriangle(b, c, d);
    }
    if (!caps)
        return;
    // Caps get their own vertices because the rim needs a flat normal here and a sloped one on the
    // side.
    for (int j = 0; j <= 1; ++j) {
        float r = j ? r1 : r0, y = j ? y1 : y0;
        V3 n{0, j ? 1.0f : -1.0f, 0};
        uint32_t centre = addVertex({t.point({0, y, 0}), t.direction(n), 0.5f, 0.5f});
        for (int i = 0; i <= slices; ++i) {
            float a = i / float(slices) * 2 * kPi;
            addVertex({t.point({std::cos(a) * r, y, std::sin(a) * r}), t.direction(n), 0.5f + 0.5f * std::cos(a),
                       0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < slices; ++i) {
            if (j)
                addTriangle(centre, centre + 2 + i, centre + 1 + i);
            else
                addTriangle(centre, centre + 1 + i, centre + 2 + i);
        }
    }
}

void MeshBuilder::addTorus(float radius, float tube, int segments, int sides, const Transform& t)
{
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = i / float(segments) * 2 * kPi;
        V3 centre{std::cos(a) * radius, 0, std::sin(a) * radius};
        V3 out{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j <= sides; ++j) {
            float b = j / float(sides) * 2 * kPi;
            // The tube's circle is spanned by the outward direction and y, so n serves both as the
            // offset from the tube's centre and as the normal.
            V3 n = out * std::cos(b) + V3{0, std::sin(b), 0};
            addVertex({t.point(centre + n * tube), t.direction(n), i / float(segments) * 4, j / float(sides)});
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            uint32_t a = base + i * (sides + 1) + j, b = a + 1, c = a + sides + 1, d = c + 1;
            addTriangle(a, b, c);
            addTriangle(b, d, c);
        }
}

void MeshBuilder::addAnnulus(float inner, float outer, int segments, const Transform& t)
{
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = i / float(segments) * 2 * kPi;
        for (int j = 0; j <= 1; ++j) {
            float r = j ? outer : inner;
            addVertex({t.point({std::cos(a) * r, 0, std::sin(a) * r}), t.direction({0, 1, 0}), i / float(segments),
                       float(j)});
        }
    }
    for (int i = 0; i < segments; ++i) {
        // Each step added two vertices, inner then outer, so step i starts at base + 2 * i.
        uint32_t a = base + i * 2, b = a + 1, c = a + 2, d = a + 3;
        addTriangle(a, b, c);
        addTriangle(c, b, d);
    }
}

void MeshBuilder::addHeightField(float half, int cells, const std::function<float(float, float)>& height,
                                 const std::function<bool(float)>& keep, float uvScale,
                                 const Transform& t)
{
    uint32_t base = static_cast<uint32_t>(m_vertices.size());
    float step = 2 * half / cells;
    // height is called repeatedly for the same point, for neighbours and cells alike, so it must
    // return the same value each time.
    auto pointAt = [&](int i, int j) {
        float x = -half + i * step, z = -half + j * step;
        return V3{x, height(x, z), z};
    };
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            V3 p = pointAt(i, j);
            // The slope comes from the neighbours on both sides. At the border the clamped index
            // makes the difference one-sided; its shorter span does not matter, since the cross
            // product is normalized.
            V3 dx = pointAt(std::min(i + 1, cells), j) - pointAt(std::max(i - 1, 0), j);
            V3 dz = pointAt(i, std::min(j + 1, cells)) - pointAt(i, std::max(j - 1, 0));
            addVertex({t.point(p), t.direction(normalize(cross(dz, dx))), i / float(cells) * uvScale, j / float(cells) * uvScale});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            uint32_t a = base + j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            float mean = (pointAt(i, j).y + pointAt(i + 1, j).y + pointAt(i, j + 1).y + pointAt(i + 1, j + 1).y) * 0.25f;
            // An empty keep accepts every cell. A rejected cell loses only its triangles; its
            // vertices stay, so the index arithmetic of the other cells holds.
            if (keep && !keep(mean))
                continue;
            addTriangle(a, c, b);
            addTriangle(b, c, d);
        }
}

MeshData MeshBuilder::build() const
{
    using namespace MeshFormat;
    MeshData mesh;
    // The first bin decides for the whole mesh: all vertices share one layout, so a mesh that
    // starts with lines carries no tangents.
    bool lines = !m_bins.empty() && m_bins.front().primitiveType == 1;
    mesh.attributeFlags = HAS_POSITION | HAS_NORMAL | HAS_TEXCOORD | (m_tangents && !lines ? static_cast<uint32_t>(HAS_TANGENT) : 0u);
    mesh.vertexCount = static_cast<uint32_t>(m_vertices.size());

    // Tangents from the texture coordinates, accumulated per triangle, made orthogonal to the normal.
    std::vector<V3> tangent(m_vertices.size()), bitangent(m_vertices.size());
    for (size_t b = 0; b < m_bins.size(); ++b) {
        if (m_bins[b].primitiveType != 4)
            continue;
        uint32_t end = b + 1 < m_bins.size() ? m_bins[b + 1].first : static_cast<uint32_t>(m_indices.size());
        for (uint32_t i = m_bins[b].first; i + 2 < end; i += 3) {
            const Vertex &v0 = m_vertices[m_indices[i]], &v1 = m_vertices[m_indices[i + 1]],
                         &v2 = m_vertices[m_indices[i + 2]];
            V3 e1 = v1.position - v0.position, e2 = v2.position - v0.position;
            float du1 = v1.u - v0.u, dv1 = v1.v - v0.v, du2 = v2.u - v0.u, dv2 = v2.v - v0.v;
            // Twice the signed area in texture space. Near zero the texture gives no direction, so
            // the triangle adds nothing.
            float det = du1 * dv2 - du2 * dv1;
            if (std::fabs(det) < 1e-12f)
                continue;
            float r = 1.0f / det;
            // Solves e1 = t * du1 + bt * dv1 and e2 = t * du2 + bt * dv2. With texture steps (2,
            // 0) and (0, 1), det is 2 and t is e1 / 2.
            V3 t = (e1 * dv2 - e2 * dv1) * r, bt = (e2 * du1 - e1 * du2) * r;
            for (int k = 0; k < 3; ++k) {
                tangent[m_indices[i + k]] = tangent[m_indices[i + k]] + t;
                bitangent[m_indices[i + k]] = bitangent[m_indices[i + k]] + bt;
            }
        }
    }
    MeshFormat::VertexLayout layout = layoutFromFlags(mesh.attributeFlags);
    mesh.vertices.resize(static_cast<size_t>(layout.stride) * m_vertices.size());
    for (size_t i = 0; i < m_vertices.size(); ++i) {
        const Vertex& v = m_vertices[i];
        V3 n = normalize(v.normal);
        // Removing the part along n makes the summed tangent perpendicular to it. If almost
        // nothing is left, the next line builds a perpendicular from an axis that is not nearly
        // parallel to n.
        V3 t = tangent[i] - n * dot(n, tangent[i]);
        t = length(t) > 1e-8f ? normalize(t) : normalize(cross(std::fabs(n.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0}, n));
        // Records handedness: -1 marks mirrored texture coordinates, where cross(n, t) points
        // against the bitangent.
        float w = dot(cross(n, t), bitangent[i]) < 0.0f ? -1.0f : 1.0f;
        // The order must match layoutFromFlags: position, normal, tangent if present, then texture
        // coordinates. That is 12 floats, or 48 bytes, with tangents and 8 floats without, and the
        // stride must leave room for them.
        std::vector<float> values = {v.position.x, v.position.y, v.position.z, n.x, n.y, n.z};
        if (mesh.attributeFlags & HAS_TANGENT)
            values.insert(values.end(), {t.x, t.y, t.z, w});
        values.insert(values.end(), {v.u, v.v});
        std::memcpy(mesh.vertices.data() + i * layout.stride, values.data(), values.size() * sizeof(float));
    }

    // 65535 vertices reach index 65534, which fits in 16 bits; one more vertex switches to 32
    // bits.
    mesh.indexSize = m_vertices.size() > 65535 ? 4 : 2;
    mesh.indexCount = static_cast<uint32_t>(m_indices.size());
    mesh.indices.resize(static_cast<size_t>(mesh.indexSize) * m_indices.size());
    for (size_t i = 0; i < m_indices.size(); ++i) {
        if (mesh.indexSize == 2) {
            uint16_t idx = static_cast<uint16_t>(m_indices[i]);
            std::memcpy(mesh.indices.data() + i * 2, &idx, 2);
        } else {
            std::memcpy(mesh.indices.data() + i * 4, &m_indices[i], 4);
        }
    }
    for (size_t b = 0; b < m_bins.size(); ++b) {
        uint32_t end = b + 1 < m_bins.size() ? m_bins[b + 1].first : static_cast<uint32_t>(m_indices.size());
        IndexBin bin;
        bin.firstIndex = static_cast<int32_t>(m_bins[b].first);
        bin.indexCount = static_cast<int32_t>(end - m_bins[b].first);
        bin.primitiveType = m_bins[b].primitiveType;
        // Starting from the opposite extremes lets the first index set both. In an empty bin
        // nothing does, so it is given 0 below.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = m_bins[b].first; i < end; ++i) {
            lo = std::min(lo, m_indices[i]);
            hi = std::max(hi, m_indices[i]);
        }
        bin.minVertex = bin.indexCount ? static_cast<int32_t>(lo) : 0;
        bin.maxVertex = bin.indexCount ? static_cast<int32_t>(hi) : 0;
        mesh.bins.push_back(bin);
    }
    return mesh;
}

bool MeshBuilder::write(const char* path) const
{
    std::vector<uint8_t> bytes = MeshWriter::write(build());
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

} // namespace mesh
