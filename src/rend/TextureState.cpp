#include "rend/TextureState.h"

#include "core/Assert.h"
#include "rend/GLTable.h"

namespace {

constexpr std::array<GLenum, LINEAR_MIPMAP_LINEAR + 1> kFilters = {
    GL_NEAREST,
    GL_LINEAR,
    GL_NEAREST_MIPMAP_NEAREST,
    GL_LINEAR_MIPMAP_NEAREST,
    GL_NEAREST_MIPMAP_LINEAR,
    GL_LINEAR_MIPMAP_LINEAR,
};

constexpr std::array<GLenum, MIRRORED_REPEAT + 1> kWraps = {
    GL_CLAMP_TO_EDGE,
    GL_REPEAT,
    GL_CLAMP_TO_BORDER,
    GL_MIRRORED_REPEAT,
};

constexpr std::array<GLenum, SWIZZLE_COUNT> kSwizzles = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ONE, GL_ZERO};

} // namespace

GLenum getNativeTextureFilter(int32_t filter)
{
    return lookupGLValue(kFilters, filter);
}
GLenum getNativeTextureWrap(int32_t wrap)
{
    return lookupGLValue(kWraps, wrap);
}
GLenum getNativeTextureSwizzle(int32_t swizzle)
{
    return lookupGLValue(kSwizzles, swizzle);
}
