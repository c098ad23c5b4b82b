#include "rend/VertexArrayObject.h"

#include "core/Assert.h"
#include "rend/GLBindings.h"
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
    GLBindings::bindVertexArray(m_ID);
}

void VertexArrayObject::unbind() const
{
    ASSERT(0 != m_ID);
    GLBindings::bindVertexArray(0);
}

void VertexArrayObject::destroy()
{
    if (m_ID == 0)
        return;
    GLBindings::deleteVertexArray(m_ID);
    m_ID = 0;
}
