/*
 * Allocates storage through its own renderbuffer name instead of Texture::beginCreate, which
 * generates a texture name and calls bind(), and bind() asserts for this type. Deletion is still
 * left to Texture::destroy, which branches on the type.
 */
#include "rend/RenderBuffer.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

bool RenderBuffer::create()
{
    ASSERT(0 == m_ID, "create() a render buffer once");
    m_width = SIZE;
    m_height = SIZE;
    m_format = PF_DEPTH24_STENCIL8;
    glGenRenderbuffers(1, &m_ID);
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID, "GL gave no render buffer name: create() needs a current GL context");
    glBindRenderbuffer(GL_RENDERBUFFER, m_ID);
    CHECK_GL_ERROR();
    glRenderbufferStorage(GL_RENDERBUFFER, getNativePixelFormatInfo(m_format).internalFormat, m_width, m_height);
    CHECK_GL_ERROR();
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    CHECK_GL_ERROR();
    return true;
}
