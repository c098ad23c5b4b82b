#pragma once

#include "core/Object.h"

#include <GL/glew.h>
#include <array>
#include <cstdint>
#include <optional>

// What the GPU spent on each frame, from timer queries (GL_TIME_ELAPSED) that are read a few
// frames late and only once GL has their result, so measuring never waits for the GPU. A frame
// is what is issued between beginFrame and endFrame; each result comes back with the tag the
// frame was given (the caller's, for example the scale it was drawn at).
class GpuFrameTimer : public Object
{
public:
    struct Result
    {
        double ms = 0.0;
        float tag = 0.0f;
    };

    // Frames that may wait for their result; a frame begun while all of them wait is not timed.
    static constexpr int DEPTH = 4;

    GpuFrameTimer() = default;
    ~GpuFrameTimer() override;

    // False, with a log line, when GL has no timer queries (the frames are then not timed).
    [[nodiscard]] bool create();
    void destroy();
    bool created() const { return m_queries[0] != 0; }

    // At most one frame is open. Nothing happens before create.
    void beginFrame();
    void endFrame(float tag);
    // The oldest finished frame's time, once GL has it; nothing while it is still being drawn.
    std::optional<Result> takeFinished();
    // Frames ended and not yet taken.
    int waiting() const { return m_waiting; }

private:
    std::array<GLuint, DEPTH> m_queries{};
    std::array<float, DEPTH> m_tags{};
    // The query the next frame uses, and how many ended frames wait (the oldest is m_next - m_waiting).
    int m_next = 0;
    int m_waiting = 0;
    bool m_open = false;
};
