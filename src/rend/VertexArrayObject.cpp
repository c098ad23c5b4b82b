#include "rend/VertexArrayObject.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

VertexArrayObject::~VertexArrayObject()
{
    destroy();
}

bool VertexArrayObject::create()
{
    ASSERT(0 == m_ID);
    glGenVertexArrays(1, &m_ID);
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID);
    return true;
}

void VertexArrayObject::bind() const
{
    ASSERT(0 != m_ID);
    glBindVertexArray(m_ID);
    CHECK_GL_ERROR();
}

void VertexArrayObject::unbind() const
{
    ASSERT(0 != m_ID);
    glBindVertexArray(0);
    CHECK_GL_ERROR();
}

void VertexArrayObject::destroy()
{
    if (m_ID == 0)
        return;
    glDeleteVertexArrays(1, &m_ID);
    CHECK_GL_ERROR();
    m_ID = 0;
}
