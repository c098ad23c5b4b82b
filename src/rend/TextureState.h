#pragma once

#include <GL/glew.h>
#include <array>
#include <cstdint>

enum TextureFilter : int32_t
{
    NEAREST,
    LINEAR,
    NEAREST_MIPMAP_NEAREST,
    LINEAR_MIPMAP_NEAREST,
    NEAREST_MIPMAP_LINEAR,
    LINEAR_MIPMAP_LINEAR,
};

enum TextureWrap : int32_t
{
    CLAMP_TO_EDGE,
    REPEAT,
    CLAMP_TO_BORDER,
    MIRRORED_REPEAT,
};

enum TextureSwizzle : int32_t
{
    SWIZZLE_RED,
    SWIZZLE_GREEN,
    SWIZZLE_BLUE,
    SWIZZLE_ALPHA,
    SWIZZLE_ONE,
    SWIZZLE_ZERO,
    SWIZZLE_COUNT
};

// How a texture is sampled. Default values are GL's own, so a fresh texture's cache
// matches what GL holds.
struct TextureState
{
    int32_t magFilter = LINEAR;
    int32_t minFilter = NEAREST_MIPMAP_LINEAR;
    int32_t wrapS = REPEAT;
    int32_t wrapT = REPEAT;
    int32_t wrapR = REPEAT;
    // Source channel for red, green, blue and alpha.
    std::array<int32_t, 4> swizzle = {SWIZZLE_RED, SWIZZLE_GREEN, SWIZZLE_BLUE, SWIZZLE_ALPHA};
    bool depthCompare = false;

    bool operator==(const TextureState&) const = default;
};

GLenum getNativeTextureFilter(int32_t filter);
GLenum getNativeTextureWrap(int32_t wrap);
GLenum getNativeTextureSwizzle(int32_t swizzle);
