#pragma once

#include "effects/SurfaceMesh.h"
#include "math/Vec3.h"

#include <vector>

// The metaball field and its surface computed the plain way: every point tested against every
// ball, every cell looked at with its eight corners, each edge interpolated from its first
// corner to its second as the cell lists them. The grid's fast paths must give the same.
class ReferenceGrid
{
public:
    static constexpr int CELLS = 48;

    explicit ReferenceGrid(float size);

    void addBall(const Vec3& center, float strength, float radius);
    void scale(float factor);
    // The surface, truncated like the grid's when `capacity` vertices would not fit.
    std::vector<SurfaceVertex> polygonize(float isoLevel, int capacity) const;

    static int pointIndex(int i, int j, int k) { return k + (CELLS + 1) * (j + (CELLS + 1) * i); }

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<float> values;
};
