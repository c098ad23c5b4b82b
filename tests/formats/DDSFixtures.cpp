/*
 * Makes small DDS images with known contents for tests to compare against. One builder compresses
 * a mip chain for each chosen face, in a flat colour that identifies face and level. The other two
 * return the bytes of a file: one puts an extended header into an existing plain file, the other
 * writes uncompressed pixels whose values follow their position.
 */
#include "DDSFixtures.h"

#include "formats/ByteWriter.h"

#include <squish.h>

#include <algorithm>
#include <vector>

namespace DDSFixtures {
std::array<uint8_t, 4> levelColour(int face, int level)
{
    // +X red, -X green, +Y blue, -Y yellow, +Z magenta, -Z cyan; darker per level.
    static const bool channels[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};
    // Level 2 has shade 223, so face 3 at level 2 is (223, 223, 0, 255). Shades are distinct for
    // levels 0 to 15; level 16 would wrap round to 255.
    const uint8_t shade = uint8_t(255 - 16 * level);
    std::array<uint8_t, 4> colour = {0, 0, 0, 255};
    for (int c = 0; c < 3; ++c)
        colour[c] = channels[face][c] ? shade : 0;
    return colour;
}

DDSImage make(DDSFormat::Compression compression, uint32_t width, uint32_t height, int levels, uint32_t faceMask)
{
    const int flags = compression == DDSFormat::Compression::DXT1   ? squish::kDxt1
                      : compression == DDSFormat::Compression::DXT3 ? squish::kDxt3
                                                                    : squish::kDxt5;
    DDSImage image;
    image.compression = compression;
    image.width = width;
    image.height = height;
    image.levels = levels;
    image.faceMask = faceMask;
    for (int face = 0; face < 6; ++face) {
        // A mask of 0 keeps face 0 alone, as for a plain texture; a mask of 5 keeps faces 0 and 2.
        // Each face's whole mip chain is stored before the next face begins.
        if (faceMask ? !(faceMask & (1u << face)) : face > 0)
            continue;
        for (int level = 0; level < levels; ++level) {
            // An 8 by 2 image goes 8x2, 4x1, 2x1, 1x1; without the clamp the height would reach 0.
            const int w = std::max<int>(width >> level, 1);
            const int h = std::max<int>(height >> level, 1);
            const std::array<uint8_t, 4> colour = levelColour(face, level);
            std::vector<uint8_t> rgba;
            for (int i = 0; i < w * h; ++i)
                rgba.insert(rgba.end(), colour.begin(), colour.end());
            std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(w, h, flags)));
            squish::CompressImage(rgba.data(), w, h, blocks.data(), flags | squish::kColourRangeFit);
            image.data.insert(image.data.end(), blocks.begin(), blocks.end());
        }
    }
    return image;
}

std::vector<uint8_t> withExtendedHeader(const std::vector<uint8_t>& plain, DDSFormat::ExtendedHeader extended)
{
    // The input must hold at least DATA_OFFSET bytes. The extended header goes between these and
    // the pixel data, so it has to be written before the rest is appended.
    std::vector<uint8_t> bytes(plain.begin(), plain.begin() + DDSFormat::DATA_OFFSET);
    std::copy(DDSFormat::FOURCC_EXTENDED.begin(), DDSFormat::FOURCC_EXTENDED.end(), bytes.begin() + 84);
    ByteWriter out(bytes);
    extended.fields(out);
    bytes.insert(bytes.end(), plain.begin() + DDSFormat::DATA_OFFSET, plain.end());
    return bytes;
}

std::vector<uint8_t> uncompressedBGRA(uint32_t width, uint32_t height)
{
    DDSFormat::Header header;
    header.flags = 0x100F; // caps, height, width, pitch, pixel format
    header.width = width;
    header.height = height;
    header.linearSize = width * 4; // the row pitch, for uncompressed files
    header.pixelFormatFlags = DDSFormat::PIXEL_FORMAT_RGB | DDSFormat::PIXEL_FORMAT_ALPHAPIXELS;
    header.bitCount = 32;
    // Stored little-endian, these masks put blue in the first byte, then green, red and alpha. The
    // pixel at x = 2, y = 1 is therefore 16, 32, 200, 255.
    header.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    header.caps = 0x1000;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    header.fields(out);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {uint8_t(16 * y), uint8_t(16 * x), 200, 255});
    return bytes;
}
} // namespace DDSFixtures
