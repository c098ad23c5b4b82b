/*
 * Wraps one GL buffer name and turns the class's target and usage numbers into GL enums through
 * two tables. Data, map and unmap calls address the target, not the name, so they reach whichever
 * buffer is bound there and need bind() first. The size recorded by bufferData() sets the limits
 * for mapRange() and mapForRead().
 */
#include "rend/BufferObject.h"

#include "core/Assert.h"
#include "rend/GLBindings.h"
#include "rend/GLCheck.h"

namespace {

// Indexed by the Target enum, so the entries must stay in its order.
constexpr GLenum kNativeTargets[BufferObject::TARGET_COUNT] = {
    GL_ARRAY_BUFFER,        GL_ELEMENT_ARRAY_BUFFER, GL_PIXEL_PACK_BUFFER,
    GL_PIXEL_UNPACK_BUFFER, GL_UNIFORM_BUFFER,       GL_TRANSFORM_FEEDBACK_BUFFER,
};

// Indexed by the Usage enum: entry 1, GL_STREAM_READ, answers USAGE_STREAM_READ.
constexpr GLenum kNativeUsages[BufferObject::USAGE_COUNT] = {
    GL_STREAM_DRAW, GL_STREAM_READ,  GL_STREAM_COPY,  GL_STATIC_DRAW,  GL_STATIC_READ,
    GL_STATIC_COPY, GL_DYNAMIC_DRAW, GL_DYNAMIC_READ, GL_DYNAMIC_COPY,
};

} // namespace

BufferObject::BufferObject(int target) : m_target(target)
{
    ASSERT(target >= 0 && target < TARGET_COUNT, "construct the buffer with one of the BufferObject targets");
}

BufferObject::~BufferObject()
{
    // Name 0 means create() never ran, so there is nothing to delete.
    if (m_objectID != 0)
        GLBindings::deleteBuffer(m_objectID);
}

GLenum BufferObject::getNativeTarget() const
{
    return kNativeTargets[m_target];
}

bool BufferObject::create()
{
    // A second call is refused before glGenBuffers can overwrite the name, which would leak the
    // first buffer.
    if (m_objectID != 0)
        return false;
    glGenBuffers(1, &m_objectID);
    CHECK_GL_ERROR();
    ASSERT(m_objectID, "GL gave no buffer name: create() needs a current GL context");
    return true;
}

bool BufferObject::bind()
{
    ASSERT(m_objectID, "create() the buffer before binding it");
    GLBindings::bindBuffer(getNativeTarget(), m_objectID);
    return true;
}

void BufferObject::unbind()
{
    ASSERT(m_objectID, "create() the buffer before unbinding it");
    // Clears the target whichever buffer is bound to it, not only this one.
    GLBindings::bindBuffer(getNativeTarget(), 0);
}

bool BufferObject::bufferData(int usage, GLsizeiptr size, const void* data)
{
    ASSERT(m_objectID, "create() and bind() the buffer before filling it");
    ASSERT(usage >= 0 && usage < USAGE_COUNT, "pass one of the BufferObject::USAGE_ values");
    m_usage = usage;
    m_size = size;
    // Replaces the whole store. Null data allocates the bytes but leaves their contents undefined,
    // which suits a buffer that GL itself will fill.
    glBufferData(getNativeTarget(), size, data, kNativeUsages[usage]);
    CHECK_GL_ERROR();
    return true;
}

bool BufferObject::bindRange(GLuint index, GLintptr offset, GLsizeiptr size)
{
    ASSERT(m_objectID, "create() and fill the buffer before binding a range of it");
    ASSERT(size > 0, "bind a range of at least one byte");
    // Indexed binding points exist for the uniform and transform feedback targets, not for the
    // others in the table. GL also requires a uniform range's offset to be a multiple of its
    // reported alignment.
    GLBindings::bindBufferRange(getNativeTarget(), index, m_objectID, offset, size);
    return true;
}

void* BufferObject::map()
{
    ASSERT(m_objectID, "create() and fill the buffer before mapping it");
    void* data = glMapBuffer(getNativeTarget(), GL_WRITE_ONLY);
    CHECK_GL_ERROR();
    return data;
}

void* BufferObject::mapRange(GLintptr offset, GLsizeiptr length)
{
    ASSERT(m_objectID, "create() and fill the buffer before mapping it");
    // With a store of 256 bytes, offset 192 and length 64 just fit; length 65 does not.
    ASSERT(offset >= 0 && length > 0 && offset + length <= m_size,
           "map a non-empty range inside the buffer's store (bufferData() sizes it)");
    // Invalidating spares GL from preserving the old bytes, so the caller must write every byte of
    // the range it later uses.
    void* data = glMapBufferRange(getNativeTarget(), offset, length, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    CHECK_GL_ERROR();
    return data;
}

const void* BufferObject::mapForRead()
{
    ASSERT(m_objectID, "create() and fill the buffer before mapping it");
    // GL rejects a mapping of length zero.
    ASSERT(m_size > 0, "give the buffer a store with bufferData() before mapping it");
    const void* data = glMapBufferRange(getNativeTarget(), 0, m_size, GL_MAP_READ_BIT);
    CHECK_GL_ERROR();
    return data;
}

bool BufferObject::unmap()
{
    ASSERT(m_objectID, "unmap() only a buffer that was created and mapped");
    // The mapped pointer is dead after this call, whatever it returns.
    GLboolean intact = glUnmapBuffer(getNativeTarget());
    CHECK_GL_ERROR();
    return intact == GL_TRUE;
}
