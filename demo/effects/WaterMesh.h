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
// The triangles are stored in bins a camera can skip: first the fan, then 32 sectors of 8
// segments each, every sector cut into 5 bands of rings (the rings between BAND_RINGS[b]
// and BAND_RINGS[b + 1]); every bin is one contiguous run of indices, sector by sector and
// within a sector from the centre out. Most of the grid's triangles are beside or behind
// any view, and the pieces are small enough that few of those are drawn.
struct WaterGrid
{
    static constexpr int RINGS = 256;
    static constexpr int SEGMENTS = 256;
    static constexpr int SECTORS = 32;
    static constexpr int SECTOR_SEGMENTS = SEGMENTS / SECTORS;
    static constexpr int BANDS = 5;
    static constexpr int BAND_RINGS[BANDS + 1] = {0, 40, 96, 144, 192, RINGS - 1};
    static constexpr int BIN_COUNT = 1 + SECTORS * BANDS;
    static constexpr int CENTRE = RINGS * SEGMENTS;
    static constexpr int VERTEX_COUNT = RINGS * SEGMENTS + 1;
    static constexpr int FAN_INDEX_COUNT = SEGMENTS * 3;
    static constexpr int SECTOR_INDEX_COUNT = (RINGS - 1) * SECTOR_SEGMENTS * 6;
    static constexpr int INDEX_COUNT = FAN_INDEX_COUNT + SECTORS * SECTOR_INDEX_COUNT;

    // Bin 0 is the fan; bin 1 + k * BANDS + b band b of sector k.
    static constexpr int bin(int sector, int band) { return 1 + sector * BANDS + band; }
    // Where a bin's indices start and how many it has.
    static constexpr int binFirstIndex(int bin)
    {
        if (bin == 0)
            return 0;
        const int sector = (bin - 1) / BANDS, band = (bin - 1) % BANDS;
        return FAN_INDEX_COUNT + sector * SECTOR_INDEX_COUNT + BAND_RINGS[band] * SECTOR_SEGMENTS * 6;
    }
    static constexpr int binIndexCount(int bin)
    {
        if (bin == 0)
            return FAN_INDEX_COUNT;
        const int band = (bin - 1) % BANDS;
        return (BAND_RINGS[band + 1] - BAND_RINGS[band]) * SECTOR_SEGMENTS * 6;
    }

    // (x, z) per vertex, vertex r * SEGMENTS + s on ring r at angle s * 2 pi / SEGMENTS; the
    // centre last.
    std::vector<float> points;
    // The fan's triangles, then sector k's (segments 8 k to 8 k + 8) band by band: the bins
    // in order (binFirstIndex, binIndexCount).
    std::vector<uint32_t> indices;

    // False, and nothing built, unless 0 < minRadius < maxRadius (both finite).
    bool build(float minRadius, float maxRadius);
    // Ring r's radius for those radii.
    static float ringRadius(int r, float minRadius, float maxRadius);
};

// The grid as a mesh: "POSITION" as two floats (x, z), 32-bit indices, the grid's bins as
// index bins (the fan, then the sectors' bands in order).
// Null and one log line for radii the grid refuses.
RefPtr<Mesh> createWaterMesh(float minRadius, float maxRadius);

// The radial sea every water part draws, stored in the MeshLibrary as "RadialWaterMesh" by
// whichever part asks first (radii 1 to 1000), so each part can also be built on its own.
RefPtr<Mesh> radialWaterMesh();
// Ring r's radius in that sea.
float radialWaterMeshRadius(int r);
