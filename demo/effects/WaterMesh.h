#pragma once

#include "rend/Mesh.h"
#include "core/RefPtr.h"

#include <cstdint>
#include <vector>

// The sea's radial grid: 256 rings of up to 256 points in the x/z plane around the origin, the
// rings crowding towards the centre (radius min + (max - min) (r / 256)^3), joined ring to
// ring into triangles facing +y. A last point at the centre closes the first ring with a fan:
// seas without an island over the origin would show a hole there.
//
// Near the centre the rings lie far closer than the waves need (a wave is 8 to 13 units long)
// and their triangles shrink below a pixel, yet each costs as much to set up as a large one:
// there the grid keeps every 8th point of a ring up to ring 24, every 4th of every other ring
// up to ring 40 and every other point up to ring 64 (segment lengths of 0.4 to 0.8 units at
// the default radii), and rows of triangles stitch each coarser ring to the finer one after it.
//
// The triangles are stored in bins a camera can skip: first the fan, then 32 sectors of 8
// segments each, every sector cut into 12 bands of rings (the rings between BAND_RINGS[b]
// and BAND_RINGS[b + 1]); every bin is one contiguous run of indices, sector by sector and
// within a sector from the centre out. Most of the grid's triangles are beside or behind
// any view, and the pieces are small enough that few of those are drawn; the bands are
// narrow enough for a shadowed sea to leave most of its pieces beside the shadow map to the
// plain program (SeaModel).
struct WaterGrid
{
    static constexpr int RINGS = 256;
    static constexpr int SEGMENTS = 256;
    static constexpr int SECTORS = 32;
    static constexpr int SECTOR_SEGMENTS = SEGMENTS / SECTORS;
    static constexpr int BANDS = 12;
    static constexpr int BAND_RINGS[BANDS + 1] = {0, 40, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, RINGS - 1};
    static constexpr int BIN_COUNT = 1 + SECTORS * BANDS;
    static constexpr int CENTRE = RINGS * SEGMENTS;
    static constexpr int VERTEX_COUNT = RINGS * SEGMENTS + 1;

    // Bin 0 is the fan; bin 1 + k * BANDS + b band b of sector k.
    static constexpr int bin(int sector, int band) { return 1 + sector * BANDS + band; }
    // How many segments apart the points ring r keeps are (1, 2, 4 or 8), 0 for a ring
    // left out.
    static int ringStep(int r);

    // (x, z) per vertex, vertex r * SEGMENTS + s on ring r at angle s * 2 pi / SEGMENTS; the
    // centre last. Points a coarse ring leaves out are there but unused.
    std::vector<float> points;
    // The fan's triangles, then sector k's (segments 8 k to 8 k + 8) band by band: the bins
    // in order, bin b at binFirst[b], binCount[b] indices long.
    std::vector<uint32_t> indices;
    std::vector<int> binFirst;
    std::vector<int> binCount;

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
