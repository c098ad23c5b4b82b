#include "rend/Texture3D.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

bool Texture3D::create(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    if (!checkSize("Texture3D::create", width, height, depth))
        return false;
    m_width = width;
    m_height = height;
    m_depth = depth;
    beginCreate(format);
    TextureState state = m_state;
    state.magFilter = NEAREST;
    state.minFilter = NEAREST;
    setTextureState(state);
    if (hasPlainStorage(format))
        uploadData(nullptr);
    unbind();
    return true;
}

void Texture3D::uploadData(const void* pixels)
{
    ASSERT(hasPlainStorage(m_format), "create() the volume with a plain (uncompressed) format before uploadData()");
    const NativePixelFormat& native = getNativePixelFormatInfo(m_format);
    glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(native.internalFormat), m_width, m_height, m_depth, 0,
                 native.format, native.type, pixels);
    CHECK_GL_ERROR();
}
