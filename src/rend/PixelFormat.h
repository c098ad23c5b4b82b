#pragma once

#include <GL/glew.h>
#include <array>
#include <cstddef>
#include <cstdint>

enum PixelFormat : int32_t
{
    PF_R8,
    PF_RG8,
    PF_RGB8,
    PF_RGBA8,
    PF_DEPTH16,
    PF_DEPTH24,
    PF_DEPTH32,
    PF_DEPTH24_STENCIL8,
    PF_R16F,
    PF_R32F,
    PF_DEPTH32F,
    PF_RGBA16F,
    PF_RGBA32F,
    PF_DEPTH32F_STENCIL8,
    PF_DXT1,
    PF_DXT3,
    PF_DXT5,
    PF_UNKNOWN,
};

struct NativePixelFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};

// Internal format, format and type of a pixel format; compressed formats and
// PF_UNKNOWN have no format or type.
const NativePixelFormat& getNativePixelFormatInfo(int32_t format);

// Compressed formats and PF_UNKNOWN get no storage at creation and no swizzle.
inline bool hasPlainStorage(int32_t format)
{
    return format < PF_DXT1;
}

inline bool isCompressedFormat(int32_t format)
{
    return format >= PF_DXT1 && format <= PF_DXT5;
}

// How red, green, blue and alpha read a texture of this format; false when the
// format leaves the current swizzle alone.
bool getDefaultSwizzle(int32_t format, std::array<int32_t, 4>& swizzle);

// Bytes of one S3TC 4x4 block (8 for DXT1, 16 for DXT3 and DXT5).
int32_t getCompressedBlockSize(int32_t format);

// Bytes a chain of mipCount levels (at least one) of a compressed format occupies,
// starting at width x height and halving down to 1 x 1.
std::size_t getCompressedChainSize(int32_t format, int32_t width, int32_t height, int32_t mipCount);
