#include "formats/DDSFormat.h"

#include <algorithm>
#include <bit>

namespace DDSFormat
{
const DXGIFormat* findDXGIFormat(uint32_t code)
{
    for (const DXGIFormat& format : DXGI_FORMATS) {
        if (format.code == code)
            return &format;
    }
    return nullptr;
}

const CompressionInfo& compressionInfo(Compression compression)
{
    return COMPRESSIONS[static_cast<size_t>(compression)];
}

uint64_t levelBytes(uint32_t width, uint32_t height, int level, int blockBytes)
{
    const uint64_t w = std::max<uint64_t>(uint64_t(width) >> std::min(level, 63), 1);
    const uint64_t h = std::max<uint64_t>(uint64_t(height) >> std::min(level, 63), 1);
    return ((w + 3) / 4) * ((h + 3) / 4) * uint64_t(blockBytes);
}

uint64_t faceBytes(uint32_t width, uint32_t height, int levels, int blockBytes)
{
    uint64_t total = 0;
    for (int level = 0; level < levels; ++level)
        total += levelBytes(width, height, level, blockBytes);
    return total;
}

int fullChainLevels(uint32_t width, uint32_t height)
{
    return std::bit_width(std::max({width, height, 1u}));
}
} // namespace DDSFormat

int DDSImage::faceCount() const
{
    return isCube() ? std::popcount(faceMask) : 1;
}
