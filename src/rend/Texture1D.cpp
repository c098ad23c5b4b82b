/*
 * Creates a one-dimensional texture with level 0 allocated for plain formats, and leaves it
 * unbound, so a later uploadData needs a bind() first.
 */
#include "rend/Texture1D.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

bool Texture1D::create(int32_t width, int32_t format)
{
    if (!checkSize("Texture1D::create", width))
        return false;
    m_width = width;
    beginCreate(format);
    // A copy, because setTextureState compares with m_state: changing m_state directly would make
    // the new filter look already sent.
    TextureState state = m_state;
    state.minFilter = LINEAR;
    setTextureState(state);
    if (hasPlainStorage(format))
        uploadData(nullptr);
    unbind();
    return true;
}

void Texture1D::uploadData(const void* pixels)
{
    ASSERT(hasPlainStorage(m_format), "create() the texture with a plain (uncompressed) format before uploadData()");
    const NativePixelFormat& native = getNativePixelFormatInfo(m_format);
    glTexImage1D(GL_TEXTURE_1D, 0, static_cast<GLint>(native.internalFormat), m_width, 0, native.format, native.type,
                 pixels);
    CHECK_GL_ERROR();
}
