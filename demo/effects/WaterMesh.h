#pragma once

#include "rend/Mesh.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <vector>

// The sea's radial grid: 256 rings of 256 points in the x/z plane around the origin, the
// rings crowding towards the centre (radius min + (max - min) (r / 256)^3), joined ring to
// ring into triangles facing +y. A last point at the centre closes the first ring with a fan:
// seas without an island over the origin would show a hole there.
//
// The triangles are stored in bins a camera can skip: first the inner disc (the fan and the
// rings up to INNER_RINGS), then 16 wedges of 16 segments each from there outwards, every
// bin one contiguous run of indices.
struct WaterGrid
{
    static constexpr int RINGS = 256;
    static constexpr int SEGMENTS = 256;
    static constexpr int INNER_RINGS = 40;
    static constexpr int SECTORS = 16;
    static constexpr int SECTOR_SEGMENTS = SEGMENTS / SECTORS;
    static constexpr int BIN_COUNT = SECTORS + 1;
    static constexpr int CENTRE = RINGS * SEGMENTS;
    static constexpr int VERTEX_COUNT = RINGS * SEGMENTS + 1;
    static constexpr int INNER_INDEX_COUNT = (INNER_RINGS - 1) * SEGMENTS * 6 + SEGMENTS * 3;
    static constexpr int SECTOR_INDEX_COUNT = (RINGS - INNER_RINGS) * SECTOR_SEGMENTS * 6;
    static constexpr int INDEX_COUNT = INNER_INDEX_COUNT + SECTORS * SECTOR_INDEX_COUNT;

    // (x, z) per vertex, vertex r * SEGMENTS + s on ring r at angle s * 2 pi / SEGMENTS; the
    // centre last.
    std::vector<float> points;
    // The inner disc's triangles at [0, INNER_INDEX_COUNT), then sector k's at
    // INNER_INDEX_COUNT + k * SECTOR_INDEX_COUNT; sector k covers segments 16 k to 16 k + 16.
    std::vector<uint32_t> indices;

    // False, and nothing built, unless 0 < minRadius < maxRadius (both finite).
    bool build(float minRadius, float maxRadius);
    // Ring r's radius for those radii.
    static float ringRadius(int r, float minRadius, float maxRadius);
};

// The grid as a mesh: "POSITION" as two floats (x, z), 32-bit indices, the grid's bins as
// index bins (the inner disc, then the sectors in order).
// Null and one log line for radii the grid refuses.
RefPtr<Mesh> createWaterMesh(float minRadius, float maxRadius);

// The radial sea every water part draws, stored in the MeshLibrary as "RadialWaterMesh" by
// whichever part asks first (radii 1 to 1000), so each part can also be built on its own.
RefPtr<Mesh> radialWaterMesh();
// Ring r's radius in that sea.
float radialWaterMeshRadius(int r);
