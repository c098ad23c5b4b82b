#pragma once

#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/BufferObject.h"

#include <cstdint>

// Back-buffer frames read without waiting for them: each read lands in the next of two pixel
// buffers, and the caller maps the older one while the newer is still being filled, so the
// rendering of one frame overlaps the handling of the one before. Pixels are RGBA8, rows
// bottom first, tightly packed (as Device::readBackbuffer gives them).
class AsyncReadback : public Object
{
public:
    // False, with a log line, when the pixel buffers cannot be made.
    [[nodiscard]] bool create(int32_t width, int32_t height);
    // Starts reading the whole back buffer. Needs a free buffer: at most two reads wait.
    void read();
    // Reads started and not yet released.
    int pending() const { return m_pending; }
    // Maps the oldest waiting read (waiting for it if GL has not finished it); null, with a
    // log line, when GL cannot map it. Valid until release().
    const uint8_t* mapOldest();
    // Unmaps the oldest read and frees its buffer; false, with a log line, when GL lost its
    // contents while it was mapped.
    bool release();

private:
    RefPtr<BufferObject> m_buffers[2];
    int32_t m_width = 0;
    int32_t m_height = 0;
    // Buffer the next read goes to, and how many reads wait (the oldest is m_next - m_pending).
    int m_next = 0;
    int m_pending = 0;
};
