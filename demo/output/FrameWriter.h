#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Frames of a fixed size written in order to a file descriptor by a thread of its own, so
// the caller renders the next frame while this one goes out. At most `depth` frames wait;
// write() blocks while the queue is full. The descriptor stays the caller's to close.
class FrameWriter
{
public:
    FrameWriter(int fd, std::size_t frameBytes, int depth = 3);
    // Finishes first.
    ~FrameWriter();

    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Copies the frame into the queue; false once a write has failed (nothing more is written).
    bool write(const uint8_t* frame);
    // Waits until every queued frame is written (or a write failed) and ends the thread; false
    // when a write failed.
    bool finish();

    // Frames fully written so far, and the errno of the failed write (0 when none failed).
    int framesWritten() const;
    int error() const;

private:
    void run();
    bool writeAll(const uint8_t* data);

    const int m_fd;
    const std::size_t m_frameBytes;
    const std::size_t m_depth;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_queue;
    std::vector<std::vector<uint8_t>> m_spare;
    bool m_closing = false;
    bool m_failed = false;
    int m_error = 0;
    int m_written = 0;
    std::thread m_thread;
};
