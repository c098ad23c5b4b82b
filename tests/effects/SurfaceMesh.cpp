/*
 * Reads a grid's triangles back from the GPU and measures how they hang together. analyseSurface
 * gives each vertex an id by the grid edge it lies on, then gathers the triangles' edges in both
 * directed and undirected form and merges connected vertices into groups. Vertices off the grid
 * lines are counted but take no part in the edges. The size and cell count passed in must be those
 * the surface was built with, or its vertices will not be found on the lines.
 */
#include "effects/SurfaceMesh.h"

#include "effects/CubeGrid.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <utility>

// Needs a current GL context and leaves no array buffer bound. With no vertices it returns before
// touching the buffer.
std::vector<SurfaceVertex> readSurface(const CubeGrid& grid)
{
    std::vector<SurfaceVertex> vertices(size_t(grid.getVertexCount()));
    if (vertices.empty())
        return vertices;
    glBindBuffer(GL_ARRAY_BUFFER, grid.getVertexBuffer()->getID());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(SurfaceVertex)), vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertices;
}

namespace {

// The grid edge (axis, lower point) a vertex lies on, or its grid point; -1 when off the lines.
int64_t gridKey(const Vec3& p, float size, int cells)
{
    const int64_t points = cells + 1;
    int index[3] = {};
    bool onLine[3] = {};
    int lines = 0;
    for (int a = 0; a < 3; ++a) {
        const float t = (p[a] + size / 2.f) * float(cells) / size;
        const long nearest = std::lround(t);
        onLine[a] = nearest >= 0 && nearest <= cells && float(nearest) * size / float(cells) - size / 2.f == p[a];
        lines += onLine[a];
        index[a] = onLine[a] ? int(nearest) : int(std::floor(t));
        if (index[a] < 0 || index[a] > cells)
            return -1;
    }
    // Axis 3 marks a grid point, so vertices from different edges that meet in one corner share a
    // key.
    int axis = 3;
    if (lines == 2) {
        for (int a = 0; a < 3; ++a)
            if (!onLine[a])
                axis = a;
    } else if (lines != 3) {
        return -1;
    }
    return axis * points * points * points + (index[0] * points + index[1]) * points + index[2];
}

struct UnionFind
{
    std::vector<int> parent;
    // Each lookup points the entries it passes straight at the root, which keeps later lookups
    // short.
    int find(int i) { return parent[size_t(i)] == i ? i : parent[size_t(i)] = find(parent[size_t(i)]); }
    void join(int a, int b) { parent[size_t(find(a))] = find(b); }
};

} // namespace

SurfaceTopology analyseSurface(const std::vector<SurfaceVertex>& vertices, float gridSize, int cells)
{
    SurfaceTopology t;
    std::map<int64_t, int> ids;
    std::vector<int> id(vertices.size());
    std::vector<Vec3> first;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const int64_t key = gridKey(vertices[i].position, gridSize, cells);
        if (key < 0) {
            ++t.offGrid;
            id[i] = -1;
            continue;
        }
        // A new id is the map's size before insertion, so ids run from 0 without gaps and also
        // index first.
        const auto [entry, added] = ids.emplace(key, int(ids.size()));
        id[i] = entry->second;
        if (added)
            first.push_back(vertices[i].position);
        else if (!(first[size_t(id[i])] == vertices[i].position))
            ++t.splitVertices;
    }
    t.vertices = int(ids.size());
    t.triangles = int(vertices.size() / 3);

    std::map<std::pair<int, int>, int> directed;
    std::set<std::pair<int, int>> undirected;
    UnionFind groups;
    groups.parent.resize(ids.size());
    std::iota(groups.parent.begin(), groups.parent.end(), 0);
    for (size_t v = 0; v + 2 < vertices.size(); v += 3) {
        const int c[3] = {id[v], id[v + 1], id[v + 2]};
        for (int k = 0; k < 3; ++k) {
            const int a = c[k], b = c[(k + 1) % 3];
            if (a < 0 || b < 0)
                continue;
            // Neighbours with the same winding cross their shared edge in opposite directions. A
            // closed tetrahedron has 12 directed and 6 undirected edges, giving 4 - 6 + 4 = 2.
            ++directed[{a, b}];
            undirected.insert({std::min(a, b), std::max(a, b)});
            groups.join(a, b);
        }
    }
    t.edges = int(undirected.size());
    for (const auto& [edge, uses] : directed) {
        if (uses > 1)
            ++t.crowdedEdges;
        if (!directed.contains({edge.second, edge.first}))
            ++t.openEdges;
    }
    std::set<int> roots;
    for (int i = 0; i < t.vertices; ++i)
        roots.insert(groups.find(i));
    t.components = int(roots.size());
    return t;
}
