/*
 * Passes fixed-size frames from the caller to a writing thread through a bounded queue. write()
 * copies a frame into m_queue, run() takes frames off the front and gives them to writeAll(), and
 * used buffers return through m_spare to save allocations. One mutex guards the queue, the spares,
 * the flags and the counters, and one condition variable signals changes both ways.
 */
#include "FrameWriter.h"

#include <cerrno>
#include <unistd.h>

FrameWriter::FrameWriter(int fd, std::size_t frameBytes, int depth)
    : m_fd(fd), m_frameBytes(frameBytes), m_depth(depth > 0 ? static_cast<std::size_t>(depth) : 1)
{
    // Started in the body, once the members that run() uses are initialised.
    m_thread = std::thread([this] { run(); });
}

FrameWriter::~FrameWriter()
{
    finish();
}

bool FrameWriter::write(const uint8_t* frame)
{
    std::vector<uint8_t> buffer;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_failed || m_queue.size() < m_depth; });
        if (m_failed || m_closing)
            return false;
        if (!m_spare.empty()) {
            buffer = std::move(m_spare.back());
            m_spare.pop_back();
        }
    }
    // The copy runs outside the lock, while the thread writes the frame before.
    buffer.assign(frame, frame + m_frameBytes);
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(buffer));
    }
    m_changed.notify_all();
    return true;
}

bool FrameWriter::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    // A second call, such as the destructor's after an explicit finish(), finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return !m_failed;
}

int FrameWriter::framesWritten() const
{
    std::lock_guard lock(m_mutex);
    return m_written;
}

int FrameWriter::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void FrameWriter::run()
{
    for (;;) {
        std::vector<uint8_t> frame;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            // An empty queue here can only mean closing; frames still queued at closing are
            // written first.
            if (m_queue.empty())
                return;
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const bool written = writeAll(frame.data());
        // Saved at once, before locking or another call can change errno.
        const int error = written ? 0 : errno;
        {
            std::lock_guard lock(m_mutex);
            m_spare.push_back(std::move(frame));
            if (written) {
                ++m_written;
            } else {
                m_failed = true;
                m_error = error;
                m_queue.clear();
            }
        }
        m_changed.notify_all();
        if (!written)
            return;
    }
}

bool FrameWriter::writeAll(const uint8_t* data)
{
    std::size_t left = m_frameBytes;
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so error() is given one to report.
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}
