/*
 * Creates two-dimensional textures and fills them from plain pixels or a compressed mip chain.
 * Since create() ends by unbinding, the upload and mipmap methods need a bind() before them. Each
 * upload takes its size and format from the members that create() stored.
 */
#include "rend/Texture2D.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/GLCheck.h"

namespace {

bool isShadowFormat(int32_t format)
{
    return format == PF_DEPTH16 || format == PF_DEPTH24 || format == PF_DEPTH32 || format == PF_DEPTH24_STENCIL8;
}

} // namespace

bool Texture2D::create(int32_t width, int32_t height, int32_t format)
{
    // Checked before any member or GL name changes, so a failed create() can be repeated with
    // another size.
    if (!checkSize("Texture2D::create", width, height))
        return false;
    m_width = width;
    m_height = height;
    beginCreate(format);
    TextureState state = m_state;
    // LINEAR samples level 0 alone. A mipmapped filter would leave the texture incomplete until
    // further levels exist.
    state.minFilter = LINEAR;
    // Sampling a depth format then returns the result of a depth comparison instead of the stored
    // depth.
    state.depthCompare = isShadowFormat(format);
    setTextureState(state);
    // Plain formats get level 0 storage with undefined contents. A compressed format gets its
    // storage from uploadCompressedData.
    if (hasPlainStorage(format))
        uploadData(nullptr);
    unbind();
    return true;
}

void Texture2D::uploadData(const void* pixels)
{
    ASSERT(hasPlainStorage(m_format),
           "uploadData() takes plain pixels: use uploadCompressedData() for a compressed format");
    const NativePixelFormat& native = getNativePixelFormatInfo(m_format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(native.internalFormat), m_width, m_height, 0, native.format,
                 native.type, pixels);
    CHECK_GL_ERROR();
}

bool Texture2D::uploadCompressedData(int32_t mipCount, const uint8_t* data, std::size_t size)
{
    ASSERT(isCompressedFormat(m_format),
           "uploadCompressedData() takes a compressed format: use uploadData() for plain pixels");
    // The whole chain is measured before the first upload, so data that is too short leaves the
    // texture untouched. Surplus bytes are accepted and ignored.
    const std::size_t needed = getCompressedChainSize(m_format, m_width, m_height, mipCount);
    if (size < needed) {
        Log::instance().writeFormatted(
            "Texture2D::uploadCompressedData: %zu bytes for %d levels of %d x %d, %zu needed", size, mipCount, m_width,
            m_height, needed);
        return false;
    }
    uploadCompressedChain(GL_TEXTURE_2D, m_format, m_width, m_height, mipCount, data);
    return true;
}

void Texture2D::generateMipMaps()
{
    // Derives the smaller levels from level 0, so it must follow the upload and be repeated when
    // level 0 changes.
    glGenerateMipmap(GL_TEXTURE_2D);
    CHECK_GL_ERROR();
}
