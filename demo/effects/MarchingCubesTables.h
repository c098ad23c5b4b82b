#pragma once

#include <cstdint>

// The marching-cubes lookup tables for one cube cell, built at compile time.
//
// Corner i sits at kCornerOffset[i] = (dx, dy, dz) from the cell's lowest point; edge e joins
// corners kEdgeCorners[e]. A case is the byte whose bit i says corner i lies below the iso level.
// edgeMask[case] has bit e set when edge e crosses the surface; triangles[case] lists up to five
// triangles as edge triples, ending with -1. Emitted as (t0, t2, t1), a triangle faces away
// from the corners at or above the iso level, so a ball's surface faces outwards.
//
// The triangles come from walking the surface's outline over the six faces. Where a face has
// two diagonal corners on each side, the corners at or above the level are always kept apart;
// the rule sees only that face, so the two cells sharing it cut it alike and the surface
// has no cracks. Each outline loop becomes a fan from its lowest-numbered edge, or from the next
// one whose fan stays off the faces.
struct MarchingCubesTables
{
    static constexpr int CORNERS = 8;
    static constexpr int EDGES = 12;
    static constexpr int CASES = 256;
    static constexpr int MAX_TRIANGLES = 5;
    static constexpr int ROW_LENGTH = 3 * MAX_TRIANGLES + 1;

    static constexpr int kCornerOffset[CORNERS][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0},
                                                      {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}};
    static constexpr int kEdgeCorners[EDGES][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

    uint16_t edgeMask[CASES] = {};
    int8_t triangles[CASES][ROW_LENGTH] = {};
    uint8_t triangleCount[CASES] = {};
};

namespace marching_cubes_detail {

constexpr int cornerAt(int x, int y, int z)
{
    for (int c = 0; c < MarchingCubesTables::CORNERS; ++c) {
        const int* o = MarchingCubesTables::kCornerOffset[c];
        if (o[0] == x && o[1] == y && o[2] == z)
            return c;
    }
    return -1;
}

constexpr int edgeBetween(int a, int b)
{
    for (int e = 0; e < MarchingCubesTables::EDGES; ++e) {
        const int* c = MarchingCubesTables::kEdgeCorners[e];
        if ((c[0] == a && c[1] == b) || (c[0] == b && c[1] == a))
            return e;
    }
    return -1;
}

// Both edges lie in one face of the cube.
constexpr bool shareFace(int e1, int e2)
{
    const int corners[4] = {MarchingCubesTables::kEdgeCorners[e1][0], MarchingCubesTables::kEdgeCorners[e1][1],
                            MarchingCubesTables::kEdgeCorners[e2][0], MarchingCubesTables::kEdgeCorners[e2][1]};
    for (int axis = 0; axis < 3; ++axis) {
        const int side = MarchingCubesTables::kCornerOffset[corners[0]][axis];
        bool same = true;
        for (int c = 1; c < 4; ++c)
            same = same && MarchingCubesTables::kCornerOffset[corners[c]][axis] == side;
        if (same)
            return true;
    }
    return false;
}

// Twice the edge's midpoint, so positions stay integral.
constexpr void edgeMidpoint2(int e, int out[3])
{
    const int* a = MarchingCubesTables::kCornerOffset[MarchingCubesTables::kEdgeCorners[e][0]];
    const int* b = MarchingCubesTables::kCornerOffset[MarchingCubesTables::kEdgeCorners[e][1]];
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + b[k];
}

// One case: next[e] is the edge where the outline continues after edge e, or -1.
constexpr void outline(int cubeCase, int next[MarchingCubesTables::EDGES])
{
    for (int e = 0; e < MarchingCubesTables::EDGES; ++e)
        next[e] = -1;
    auto below = [cubeCase](int corner) { return ((cubeCase >> corner) & 1) != 0; };
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            // The face's corners counter-clockwise as seen from outside the cube.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            int uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            if (side == 0) {
                uv[1][0] = 0;
                uv[1][1] = 1;
                uv[3][0] = 1;
                uv[3][1] = 0;
            }
            int corners[4] = {};
            for (int k = 0; k < 4; ++k) {
                int p[3] = {};
                p[axis] = side;
                p[u] = uv[k][0];
                p[v] = uv[k][1];
                corners[k] = cornerAt(p[0], p[1], p[2]);
            }
            // Walking round the face, an entry goes from below to at-or-above, an exit back.
            // Each entry joins the next exit: the at-or-above corners between them are cut off
            // on their own.
            for (int k = 0; k < 4; ++k) {
                const int a = corners[k];
                const int b = corners[(k + 1) % 4];
                if (!(below(a) && !below(b)))
                    continue;
                for (int step = 1; step < 4; ++step) {
                    const int c = corners[(k + step) % 4];
                    const int d = corners[(k + step + 1) % 4];
                    if (!below(c) && below(d)) {
                        next[edgeBetween(a, b)] = edgeBetween(c, d);
                        break;
                    }
                }
            }
        }
    }
}

// Every outline runs with the at-or-above side of each face on the same hand, so one answer
// holds for all loops: does a loop, as walked, face towards the at-or-above corners? Asked of
// the single corner below (case 1), whose loop is a flat triangle.
constexpr bool loopsFaceInwards()
{
    int next[MarchingCubesTables::EDGES] = {};
    outline(1, next);
    int loop[3] = {};
    loop[0] = 0;
    loop[1] = next[loop[0]];
    loop[2] = next[loop[1]];
    int p[3][3] = {};
    for (int i = 0; i < 3; ++i)
        edgeMidpoint2(loop[i], p[i]);
    // Corner 0 is the one below: a loop facing it has its normal pointing at it, (-1, -1, -1).
    const int n[3] = {(p[1][1] - p[0][1]) * (p[2][2] - p[0][2]) - (p[1][2] - p[0][2]) * (p[2][1] - p[0][1]),
                      (p[1][2] - p[0][2]) * (p[2][0] - p[0][0]) - (p[1][0] - p[0][0]) * (p[2][2] - p[0][2]),
                      (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0])};
    return n[0] + n[1] + n[2] > 0;
}

constexpr MarchingCubesTables build()
{
    // Stored facing inwards, so that the emitted (t0, t2, t1) faces outwards.
    const bool reverse = !loopsFaceInwards();
    MarchingCubesTables t;
    for (int cubeCase = 0; cubeCase < MarchingCubesTables::CASES; ++cubeCase) {
        uint16_t mask = 0;
        for (int e = 0; e < MarchingCubesTables::EDGES; ++e) {
            const int a = MarchingCubesTables::kEdgeCorners[e][0];
            const int b = MarchingCubesTables::kEdgeCorners[e][1];
            if (((cubeCase >> a) & 1) != ((cubeCase >> b) & 1))
                mask = uint16_t(mask | (1u << e));
        }
        t.edgeMask[cubeCase] = mask;

        int next[MarchingCubesTables::EDGES] = {};
        outline(cubeCase, next);
        bool used[MarchingCubesTables::EDGES] = {};
        int written = 0;
        for (int start = 0; start < MarchingCubesTables::EDGES; ++start) {
            if (next[start] < 0 || used[start])
                continue;
            int loop[MarchingCubesTables::EDGES] = {};
            int n = 0;
            for (int e = start; !used[e]; e = next[e]) {
                used[e] = true;
                loop[n++] = e;
            }
            if (reverse) {
                for (int i = 1, j = n - 1; i < j; ++i, --j) {
                    const int swap = loop[i];
                    loop[i] = loop[j];
                    loop[j] = swap;
                }
            }
            // A fan diagonal lying in a face would be met by the neighbour cell's own triangles
            // there; take the first apex whose diagonals all cross the cell's inside.
            int apex = -1;
            for (int r = 0; r < n && apex < 0; ++r) {
                bool inside = true;
                for (int k = 2; k <= n - 2; ++k)
                    inside = inside && !shareFace(loop[r], loop[(r + k) % n]);
                if (inside)
                    apex = r;
            }
            if (apex < 0)
                throw "an outline loop has no fan that keeps off the faces";
            for (int i = 1; i + 1 < n; ++i) {
                t.triangles[cubeCase][written++] = int8_t(loop[apex]);
                t.triangles[cubeCase][written++] = int8_t(loop[(apex + i) % n]);
                t.triangles[cubeCase][written++] = int8_t(loop[(apex + i + 1) % n]);
            }
        }
        for (int i = written; i < MarchingCubesTables::ROW_LENGTH; ++i)
            t.triangles[cubeCase][i] = -1;
        t.triangleCount[cubeCase] = uint8_t(written / 3);
    }
    return t;
}

} // namespace marching_cubes_detail

inline constexpr MarchingCubesTables kMarchingCubes = marching_cubes_detail::build();
