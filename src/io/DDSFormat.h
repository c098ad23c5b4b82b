#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The subset of the DirectDraw Surface container the engine reads: DXT1, DXT3 and DXT5
// blocks, 2D or cube, with their mip chains. Little-endian; the reader and the tools'
// writer share these records.
namespace DDSFormat
{
constexpr std::array<char, 4> MAGIC = {'D', 'D', 'S', ' '};
constexpr uint32_t HEADER_SIZE = 124;
constexpr uint32_t DATA_OFFSET = 128;

constexpr uint32_t FLAGS_STANDARD = 0x000A1007; // caps, height, width, pixel format, mip count, linear size
constexpr uint32_t PIXEL_FORMAT_FOURCC = 0x4;
constexpr uint32_t CAPS_STANDARD = 0x401008;    // complex, texture, mip-map
constexpr uint32_t CAPS2_CUBEMAP = 0x200;
// Face flags in file order: +X, -X, +Y, -Y, +Z, -Z.
constexpr std::array<uint32_t, 6> CAPS2_FACES = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};

struct Header
{
    std::array<char, 4> magic = MAGIC;
    uint32_t size = HEADER_SIZE;
    uint32_t flags = FLAGS_STANDARD;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t linearSize = 0; // bytes of level 0 of one face; 0 means computed
    uint32_t depth = 0;
    uint32_t mipMapCount = 0;
    std::array<uint32_t, 11> reserved1 = {};
    uint32_t pixelFormatSize = 32;
    uint32_t pixelFormatFlags = PIXEL_FORMAT_FOURCC;
    std::array<char, 4> fourCC = {};
    std::array<uint32_t, 5> bitCountAndMasks = {};
    uint32_t caps = CAPS_STANDARD;
    uint32_t caps2 = 0;
    std::array<uint32_t, 3> caps3Caps4Reserved = {};

    template <class V>
    void fields(V& v)
    {
        v(magic); v(size); v(flags); v(height); v(width); v(linearSize); v(depth); v(mipMapCount);
        for (uint32_t& r : reserved1) v(r);
        v(pixelFormatSize); v(pixelFormatFlags); v(fourCC);
        for (uint32_t& m : bitCountAndMasks) v(m);
        v(caps); v(caps2);
        for (uint32_t& r : caps3Caps4Reserved) v(r);
    }
};

enum class Compression
{
    DXT1,
    DXT3,
    DXT5,
};

struct CompressionInfo
{
    Compression compression;
    std::array<char, 4> fourCC;
    int blockBytes;
};

constexpr std::array<CompressionInfo, 3> COMPRESSIONS = {{
    {Compression::DXT1, {'D', 'X', 'T', '1'}, 8},
    {Compression::DXT3, {'D', 'X', 'T', '3'}, 16},
    {Compression::DXT5, {'D', 'X', 'T', '5'}, 16},
}};

const CompressionInfo& compressionInfo(Compression compression);
// Bytes of one level: whole 4x4 blocks, sides halved per level and never below 1.
uint64_t levelBytes(uint32_t width, uint32_t height, int level, int blockBytes);
// Bytes of one face with the given number of levels.
uint64_t faceBytes(uint32_t width, uint32_t height, int levels, int blockBytes);
// Levels of a full chain down to 1x1.
int fullChainLevels(uint32_t width, uint32_t height);
} // namespace DDSFormat

// A DDS file's contents on the processor: the compressed blocks exactly as the
// GPU takes them, faces in file order, each with all its levels, largest first.
struct DDSImage
{
    DDSFormat::Compression compression = DDSFormat::Compression::DXT1;
    uint32_t width = 1;
    uint32_t height = 1;
    int levels = 1;
    uint32_t faceMask = 0; // bits 0 to 5 in file face order; 0 for a 2D texture
    std::vector<uint8_t> data;

    bool isCube() const { return faceMask != 0; }
    int faceCount() const;
};
