#include "parts/FreezeFrame.h"

#include "core/Assert.h"

FreezeFrame FreezeFrame::inTile(float beat, int n)
{
    ASSERT(n >= 0);
    const int k = n % TILE_COUNT;
    FreezeFrame frame;
    frame.beat = beat;
    frame.x = (k % TILES_PER_ROW) * TILE_SIZE;
    frame.y = (k / TILES_PER_ROW) * TILE_SIZE;
    const float atlas = float(ATLAS_SIZE);
    frame.uMin = float(frame.x) / atlas;
    frame.uMax = float(frame.x + TILE_SIZE) / atlas;
    frame.vMin = float(frame.y) / atlas;
    frame.vMax = float(frame.y + TILE_SIZE) / atlas;
    return frame;
}
