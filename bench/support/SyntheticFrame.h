#pragma once

#include <cstdint>
#include <vector>

// A scene frame made on the processor, as a part would leave it in "backbuffer": spheres
// resting on a checkered floor in front of a wall, a few small lights bright enough for
// glow and streaks, a sky gradient above. Colour RGBA8 and depth as the depth buffer holds
// it (near 1, far 1024, 45 degree field of view), both bottom row first.
struct SyntheticFrame
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // Depth in 0..1, and packed as a 24-bit depth with 8 bits of stencil.
    std::vector<float> depth;
    std::vector<uint32_t> depthStencil;

    static SyntheticFrame render(int width, int height);
};
