#include "rend/GpuFrameTimer.h"

#include "core/Log.h"
#include "rend/GLCheck.h"

GpuFrameTimer::~GpuFrameTimer()
{
    destroy();
}

bool GpuFrameTimer::create()
{
    destroy();
    // Core since 3.3; a driver may still leave the counter out (zero bits).
    GLint bits = 0;
    glGetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &bits);
    CHECK_GL_ERROR();
    if (bits == 0) {
        Log::instance().writeLine("GPU frame times: the driver has no timer queries");
        return false;
    }
    glGenQueries(DEPTH, m_queries.data());
    CHECK_GL_ERROR();
    return m_queries[0] != 0;
}

void GpuFrameTimer::destroy()
{
    if (m_queries[0] == 0)
        return;
    if (m_open)
        endFrame(0.0f);
    glDeleteQueries(DEPTH, m_queries.data());
    CHECK_GL_ERROR();
    m_queries.fill(0);
    m_next = 0;
    m_waiting = 0;
}

void GpuFrameTimer::beginFrame()
{
    if (!created() || m_open || m_waiting == DEPTH)
        return;
    glBeginQuery(GL_TIME_ELAPSED, m_queries[m_next]);
    CHECK_GL_ERROR();
    m_open = true;
}

void GpuFrameTimer::endFrame(float tag)
{
    if (!m_open)
        return;
    m_tags[m_next] = tag;
    glEndQuery(GL_TIME_ELAPSED);
    CHECK_GL_ERROR();
    m_open = false;
    m_next = (m_next + 1) % DEPTH;
    ++m_waiting;
}

std::optional<GpuFrameTimer::Result> GpuFrameTimer::takeFinished()
{
    if (m_waiting == 0)
        return std::nullopt;
    const int oldest = (m_next - m_waiting + DEPTH) % DEPTH;
    GLuint available = GL_FALSE;
    glGetQueryObjectuiv(m_queries[oldest], GL_QUERY_RESULT_AVAILABLE, &available);
    CHECK_GL_ERROR();
    if (available == GL_FALSE)
        return std::nullopt;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(m_queries[oldest], GL_QUERY_RESULT, &nanoseconds);
    CHECK_GL_ERROR();
    --m_waiting;
    return Result{static_cast<double>(nanoseconds) * 1e-6, m_tags[oldest]};
}
