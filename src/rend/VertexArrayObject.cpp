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
    ASSERT(0 == m_ID, "create() a vertex array once");
    glGenVertexArrays(1, &m_ID);
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID, "GL gave no vertex array name: create() needs a current GL context");
    return true;
}

void VertexArrayObject::bind() const
{
    ASSERT(0 != m_ID, "create() the vertex array before binding it");
    GLBindings::bindVertexArray(m_ID);
}

void VertexArrayObject::unbind() const
{
    ASSERT(0 != m_ID, "create() the vertex array before unbinding it");
    GLBindings::bindVertexArray(0);
}

void VertexArrayObject::destroy()
{
    if (m_ID == 0)
        return;
    GLBindings::deleteVertexArray(m_ID);
    m_ID = 0;
}
