#pragma once

#include "rend/Mesh.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <vector>

// The sea's radial grid: 256 rings of 256 points in the x/z plane around the origin, the
// rings crowding towards the centre (radius min + (max - min) (r / 256)^3), joined ring to
// ring into triangles facing +y. A last point at the centre closes the first ring with a fan:
// seas without an island over the origin would show a hole there.
struct WaterGrid
{
    static constexpr int RINGS = 256;
    static constexpr int SEGMENTS = 256;
    static constexpr int CENTRE = RINGS * SEGMENTS;
    static constexpr int VERTEX_COUNT = RINGS * SEGMENTS + 1;
    static constexpr int INDEX_COUNT = (RINGS - 1) * SEGMENTS * 6 + SEGMENTS * 3;

    // (x, z) per vertex, vertex r * SEGMENTS + s on ring r at angle s * 2 pi / SEGMENTS; the
    // centre last.
    std::vector<float> points;
    std::vector<uint32_t> indices;

    // False, and nothing built, unless 0 < minRadius < maxRadius (both finite).
    bool build(float minRadius, float maxRadius);
};

// The grid as a mesh: "POSITION" as two floats (x, z), 32-bit indices, one bin of triangles.
// Null and one log line for radii the grid refuses.
RefPtr<Mesh> createWaterMesh(float minRadius, float maxRadius);

// The radial sea every water part draws, stored in the MeshLibrary as "RadialWaterMesh" by
// whichever part asks first (radii 1 to 1000), so each part can also be built on its own.
RefPtr<Mesh> radialWaterMesh();
