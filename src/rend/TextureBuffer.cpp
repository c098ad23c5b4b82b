#include "rend/TextureBuffer.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

bool TextureBuffer::create(const RefPtr<BufferObject>& buffer)
{
    ASSERT(buffer != 0, "pass the buffer the texture reads");
    ASSERT(0 != buffer->getID(), "create() the buffer before the texture that reads it");
    m_buffer = buffer;
    beginCreate(PF_RGBA32F);
    glTexBuffer(GL_TEXTURE_BUFFER, getNativePixelFormatInfo(m_format).internalFormat, m_buffer->getID());
    CHECK_GL_ERROR();
    unbind();
    return true;
}
