#pragma once

#include "core/Object.h"

#include <GL/glew.h>

// One GL vertex array object; the core profile draws nothing without one bound.
class VertexArrayObject : public Object
{
public:
    VertexArrayObject() = default;
    ~VertexArrayObject() override;

    bool create();
    void bind() const;
    void unbind() const;
    void destroy();
    GLuint getID() const { return m_ID; }

private:
    GLuint m_ID = 0;
};
