#pragma once

#include "math/Vec3.h"

#include <cstdint>

// One snapshot of the floating cuboid: when it is taken, where, and its tile in the atlas.
struct FreezeFrame
{
    static constexpr int ATLAS_SIZE = 1024;
    static constexpr int TILE_SIZE = 256;
    static constexpr int TILES_PER_ROW = ATLAS_SIZE / TILE_SIZE;
    static constexpr int TILE_COUNT = TILES_PER_ROW * TILES_PER_ROW;

    // The n-th snapshot added takes tile n modulo 16, row by row from the atlas's origin.
    static FreezeFrame inTile(float beat, int n);

    float beat = 0.f;
    bool taken = false;
    // The cuboid's centre at capture, lowered by 1.
    Vec3 position;
    float uMin = 0.f;
    float vMax = 0.f;
    float uMax = 0.f;
    float vMin = 0.f;
    int32_t x = 0;
    int32_t y = 0;
};
