/*
 * Reads back-buffer frames through two pixel buffers used in turn as a queue. After create() has
 * sized both, read() queues a transfer into the next buffer, mapOldest() exposes the earliest
 * queued one and release() frees it for reuse. The two indices m_next and m_pending are the whole
 * queue state, and mapping alone changes neither.
 */
#include "rend/AsyncReadback.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/GLCheck.h"

bool AsyncReadback::create(int32_t width, int32_t height)
{
    ASSERT(width > 0 && height > 0, "create() the readback with the size of the frames it reads");
    m_width = width;
    m_height = height;
    // The cast comes first so the product is computed in GLsizeiptr rather than int32_t. A 640 x
    // 480 frame needs 1,228,800 bytes.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(width) * height * 4;
    for (RefPtr<BufferObject>& buffer : m_buffers) {
        buffer = new BufferObject(BufferObject::TARGET_PIXEL_PACK);
        const bool made =
            buffer->create() && buffer->bind() && buffer->bufferData(BufferObject::USAGE_STREAM_READ, bytes, nullptr);
        buffer->unbind();
        if (!made) {
            Log::instance().writeFormatted("AsyncReadback: no pixel buffer of %d x %d", width, height);
            return false;
        }
    }
    return true;
}

void AsyncReadback::read()
{
    ASSERT(m_pending < 2, "release() the oldest frame before reading a third");
    BufferObject& buffer = *m_buffers[m_next];
    buffer.bind();
    glReadBuffer(GL_BACK);
    // Rows must be packed without padding to fit the store: at width 3 a row is 12 bytes, which an
    // alignment of 8 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Into the bound pixel buffer: the call returns before the pixels are there.
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    CHECK_GL_ERROR();
    // Client-memory reads elsewhere must not land in the buffer.
    buffer.unbind();
    // Let the driver start on the frame and its read while the caller handles the one before.
    glFlush();
    CHECK_GL_ERROR();
    m_next ^= 1;
    ++m_pending;
}

const uint8_t* AsyncReadback::mapOldest()
{
    ASSERT(m_pending > 0, "read() a frame before mapping it");
    // Adding 2 keeps the index from going negative. After two reads m_next is 0 and m_pending 2,
    // giving buffer 0; after one release m_pending is 1, giving buffer 1.
    BufferObject& buffer = *m_buffers[(m_next + 2 - m_pending) % 2];
    buffer.bind();
    const void* pixels = buffer.mapForRead();
    buffer.unbind();
    if (!pixels)
        Log::instance().writeLine("AsyncReadback: the pixel buffer could not be mapped");
    return static_cast<const uint8_t*>(pixels);
}

bool AsyncReadback::release()
{
    ASSERT(m_pending > 0, "read() a frame before releasing it");
    BufferObject& buffer = *m_buffers[(m_next + 2 - m_pending) % 2];
    buffer.bind();
    const bool intact = buffer.unmap();
    buffer.unbind();
    // The slot is given back even when the contents were lost, so a failed frame does not block
    // later reads.
    --m_pending;
    if (!intact)
        Log::instance().writeLine("AsyncReadback: the pixels were lost while mapped");
    return intact;
}
