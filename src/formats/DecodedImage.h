#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// 8-bit pixels as the PNG and JPEG decoders deliver them: rows tightly packed,
// the bottom row of the picture first (GL's origin), 1 to 4 channels.
struct DecodedImage
{
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int channels = 0;

    size_t rowBytes() const { return size_t(width) * size_t(channels); }
    // Depth of the volume made by stacking slices of the given height from the bottom row up;
    // 0 when no whole slice fits. Rows above the last whole slice are left out.
    int sliceCount(int sliceHeight) const { return sliceHeight > 0 ? height / sliceHeight : 0; }
};

// Pictures past these are refused before any pixel memory is taken: a hostile header
// must not make the program allocate gigabytes. GL's own limit on llvmpipe is 16384.
constexpr int MAX_IMAGE_SIDE = 16384;
constexpr uint64_t MAX_IMAGE_PIXELS = uint64_t(1) << 26;
