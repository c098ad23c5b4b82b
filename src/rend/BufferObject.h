#pragma once

#include "core/Object.h"

#include <GL/glew.h>

// One GL buffer. Upload order everywhere: construct, create, bind, bufferData, unbind;
// per-frame rewrites: bind, map, write, unmap.
class BufferObject : public Object
{
public:
    enum Target
    {
        TARGET_ARRAY = 0,
        TARGET_ELEMENT_ARRAY = 1,
        TARGET_PIXEL_PACK = 2,
        TARGET_PIXEL_UNPACK = 3,
        TARGET_UNIFORM = 4,
        TARGET_TRANSFORM_FEEDBACK = 5,
        TARGET_COUNT = 6
    };

    enum Usage
    {
        USAGE_STREAM_DRAW = 0,
        USAGE_STREAM_READ = 1,
        USAGE_STREAM_COPY = 2,
        USAGE_STATIC_DRAW = 3,
        USAGE_STATIC_READ = 4,
        USAGE_STATIC_COPY = 5,
        USAGE_DYNAMIC_DRAW = 6,
        USAGE_DYNAMIC_READ = 7,
        USAGE_DYNAMIC_COPY = 8,
        USAGE_COUNT = 9
    };

    explicit BufferObject(int target);
    ~BufferObject() override;

    // False when the buffer already has a GL name.
    bool create();
    bool bind();
    void unbind();
    // Acts on the buffer bound to this buffer's target: bind first.
    bool bufferData(int usage, GLsizeiptr size, const void* data);
    bool bindRange(GLuint index, GLintptr offset, GLsizeiptr size);
    // Write-only mapping of the whole bound buffer.
    void* map();
    // Write-only mapping of part of the bound buffer; its previous contents there are discarded.
    void* mapRange(GLintptr offset, GLsizeiptr length);
    // Read-only mapping of the whole bound buffer (waits for GL to finish writing it).
    const void* mapForRead();
    // False when GL reports the contents lost while mapped; they must be written again.
    bool unmap();

    GLuint getID() const { return m_objectID; }
    int getTarget() const { return m_target; }
    GLenum getNativeTarget() const;
    int getUsage() const { return m_usage; }
    // Bytes given to the last bufferData.
    GLsizeiptr getSize() const { return m_size; }

private:
    int m_target;
    int m_usage = USAGE_STATIC_DRAW;
    GLuint m_objectID = 0;
    GLsizeiptr m_size = 0;
};
