/*
 * Describes pixel formats from one constant table indexed by PF_ value: the GL upload triple and
 * the default swizzle come from the same row. The functions for compressed formats do not use the
 * table; they work out sizes from 4x4 blocks.
 */
#include "rend/PixelFormat.h"

#include "core/Assert.h"
#include "rend/TextureState.h"

#include <algorithm>

namespace {

constexpr int32_t KEEP = -1;

struct PixelFormatRow
{
    NativePixelFormat native;
    std::array<int32_t, 4> swizzle; // KEEP: the format leaves the swizzle alone
};

// One- and two-channel formats repeat red as grey; a missing alpha reads as one, except in the
// two-channel case, where green supplies it.
constexpr std::array<int32_t, 4> kGrey = {SWIZZLE_RED, SWIZZLE_RED, SWIZZLE_RED, SWIZZLE_ONE};
constexpr std::array<int32_t, 4> kGreyAlpha = {SWIZZLE_RED, SWIZZLE_RED, SWIZZLE_RED, SWIZZLE_GREEN};
constexpr std::array<int32_t, 4> kOpaque = {SWIZZLE_RED, SWIZZLE_GREEN, SWIZZLE_BLUE, SWIZZLE_ONE};
constexpr std::array<int32_t, 4> kIdentity = {SWIZZLE_RED, SWIZZLE_GREEN, SWIZZLE_BLUE, SWIZZLE_ALPHA};
constexpr std::array<int32_t, 4> kDepth = {SWIZZLE_RED, SWIZZLE_RED, SWIZZLE_RED, SWIZZLE_RED};
constexpr std::array<int32_t, 4> kKeep = {KEEP, KEEP, KEEP, KEEP};

// Rows must stand in the order of the PixelFormat enum, since the value is the index: PF_RGBA8 is
// 3 and picks the fourth row. Too few rows still compile, with the tail filled with zeros.
constexpr std::array<PixelFormatRow, PF_UNKNOWN + 1> kPixelFormats = {{
    {{GL_R8, GL_RED, GL_UNSIGNED_BYTE}, kGrey},
    {{GL_RG8, GL_RG, GL_UNSIGNED_BYTE}, kGreyAlpha},
    {{GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE}, kOpaque},
    {{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}, kIdentity},
    {{GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT}, kDepth},
    {{GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT}, kDepth},
    {{GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_FLOAT}, kDepth},
    {{GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}, kDepth},
    {{GL_R16F, GL_RED, GL_HALF_FLOAT}, kGrey},
    {{GL_R32F, GL_RED, GL_FLOAT}, kGrey},
    {{GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT}, kKeep},
    {{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}, kIdentity},
    {{GL_RGBA32F, GL_RGBA, GL_FLOAT}, kIdentity},
    {{GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV}, kKeep},
    {{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0}, kKeep},
    {{GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0}, kKeep},
    {{GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0}, kKeep},
    {{0, 0, 0}, kKeep},
}};

const PixelFormatRow& row(int32_t format)
{
    return kPixelFormats[static_cast<std::size_t>(format)];
}

} // namespace

const NativePixelFormat& getNativePixelFormatInfo(int32_t format)
{
    ASSERT(format >= 0, "pass a PF_ pixel format");
    ASSERT(format <= PF_UNKNOWN, "pass a PF_ pixel format");
    return row(format).native;
}

bool getDefaultSwizzle(int32_t format, std::array<int32_t, 4>& swizzle)
{
    ASSERT(format >= 0, "pass a PF_ pixel format");
    ASSERT(format <= PF_UNKNOWN, "pass a PF_ pixel format");
    const PixelFormatRow& r = row(format);
    // Looking at the first entry is enough, because kKeep sets all four. The caller's array is
    // then left unwritten.
    if (r.swizzle[0] == KEEP)
        return false;
    swizzle = r.swizzle;
    return true;
}

// Any value other than PF_DXT1 yields 16, even an uncompressed one, so callers check
// isCompressedFormat() first.
int32_t getCompressedBlockSize(int32_t format)
{
    return format == PF_DXT1 ? 8 : 16;
}

std::size_t getCompressedChainSize(int32_t format, int32_t width, int32_t height, int32_t mipCount)
{
    const std::size_t blockSize = static_cast<std::size_t>(getCompressedBlockSize(format));
    std::size_t total = 0;
    for (int32_t level = 0; level < std::max(mipCount, 1); ++level) {
        width = std::max(width, 1);
        height = std::max(height, 1);
        // Sizes round up to whole blocks, so a 1x1 level still takes one. An 8x8 PF_DXT1 chain of
        // four levels is 32 + 8 + 8 + 8 = 56 bytes.
        total += static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>((height + 3) / 4) * blockSize;
        width /= 2;
        height /= 2;
    }
    return total;
}
