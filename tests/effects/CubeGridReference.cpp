#include "effects/CubeGridReference.h"

#include "effects/MarchingCubesTables.h"

#include <cmath>

ReferenceGrid::ReferenceGrid(float size)
{
    const int n = CELLS;
    const size_t count = size_t(n + 1) * (n + 1) * (n + 1);
    positions.resize(count);
    normals.assign(count, Vec3());
    values.assign(count, 0.f);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            for (int k = 0; k <= n; ++k) {
                auto at = [&](int c) { return float(c) * size / float(n) - size / 2.f; };
                positions[size_t(pointIndex(i, j, k))] = Vec3(at(i), at(j), at(k));
            }
}

void ReferenceGrid::addBall(const Vec3& center, float strength, float radius)
{
    for (size_t p = 0; p < positions.size(); ++p) {
        const Vec3 d = positions[p] - center;
        const float r2 = dot(d, d);
        if (r2 > radius * radius)
            continue;
        const float r = std::sqrt(r2);
        if (r < radius / 3.f)
            values[p] += strength * (1.f - 3.f * r2 / (radius * radius));
        else if (r < radius)
            values[p] += 1.5f * strength * (1.f - r / radius) * (1.f - r / radius);
        else
            continue;
        if (r2 > 1e-10f * (radius * radius))
            normals[p] += d * (radius / r2);
    }
}

void ReferenceGrid::scale(float factor)
{
    for (size_t p = 0; p < values.size(); ++p) {
        values[p] *= factor;
        normals[p] *= factor;
    }
}

std::vector<SurfaceVertex> ReferenceGrid::polygonize(float isoLevel, int capacity) const
{
    std::vector<SurfaceVertex> out;
    const int n = CELLS;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z) {
                int corner[8];
                int cubeIndex = 0;
                for (int c = 0; c < 8; ++c) {
                    const int* o = MarchingCubesTables::kCornerOffset[c];
                    corner[c] = pointIndex(x + o[0], y + o[1], z + o[2]);
                    if (values[size_t(corner[c])] < isoLevel)
                        cubeIndex |= 1 << c;
                }
                SurfaceVertex edge[12];
                for (int e = 0; e < 12; ++e) {
                    if (!(kMarchingCubes.edgeMask[cubeIndex] & (1 << e)))
                        continue;
                    const size_t a = size_t(corner[MarchingCubesTables::kEdgeCorners[e][0]]);
                    const size_t b = size_t(corner[MarchingCubesTables::kEdgeCorners[e][1]]);
                    const float mu = (isoLevel - values[a]) / (values[b] - values[a]);
                    edge[e].position = positions[a] + mu * (positions[b] - positions[a]);
                    edge[e].normal = normals[a] + mu * (normals[b] - normals[a]);
                }
                const int8_t* row = kMarchingCubes.triangles[cubeIndex];
                for (int t = 0; row[t] != -1; t += 3) {
                    if (int(out.size()) + 3 >= capacity)
                        break;
                    out.push_back(edge[row[t]]);
                    out.push_back(edge[row[t + 2]]);
                    out.push_back(edge[row[t + 1]]);
                }
            }
    return out;
}
