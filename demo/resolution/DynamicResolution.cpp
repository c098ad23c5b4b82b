/*
 * Chooses how a run is scaled, times its frames and applies the scale the controller answers with.
 * After initiate, each frame is a beginFrame and endFrame pair: the first sets the targets to
 * m_scale, the second collects GPU times. Both kinds of timing end in feed, which updates m_scale,
 * while m_applied keeps what the targets really have until the next beginFrame.
 */
#include "resolution/DynamicResolution.h"

#include "startup/RenderTargets.h"

#include "core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

DynamicResolution::Choice DynamicResolution::choose(const CommandLine& options, const ApplicationSettings& settings)
{
    // An explicit scale is tested first, so it wins over the controller and over the full size of
    // offline runs.
    if (options.scale)
        return {false, static_cast<float>(*options.scale)};
    const bool offline = options.rendersStills() || !options.capture.empty();
    return {!offline && settings.dynamicResolution, 1.0f};
}

double DynamicResolution::frameBudgetMs(bool verticalSync, int refreshRate)
{
    if (!verticalSync)
        return 1000.0 / 30.0;
    // A rate of 0 or less counts as unknown and gives 16.7 ms; 144 gives about 6.9 ms.
    return 1000.0 / (refreshRate > 0 ? refreshRate : 60);
}

bool DynamicResolution::softwareRenderer(const std::string& renderer)
{
    std::string lower = renderer;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(name) != std::string::npos)
            return true;
    return false;
}

void DynamicResolution::initiate(const Choice& choice, double budgetMs, bool processorTimes)
{
    terminate();
    m_scale = choice.scale;
    m_processorTimes = processorTimes;
    if (!choice.controlled)
        return;
    m_controller = std::make_unique<ResolutionController>(budgetMs);
    m_scale = m_controller->scale();
    if (!processorTimes) {
        m_timer = new GpuFrameTimer();
        if (!m_timer->create()) {
            // Without GPU times the processor's frame times are the next best.
            m_timer = nullptr;
            m_processorTimes = true;
        }
    }
}

void DynamicResolution::terminate()
{
    m_controller.reset();
    m_timer = nullptr;
    // No real scale is negative, so the next beginFrame is sure to set the targets, and it does
    // not log that as a change.
    m_applied = -1.0f;
    // Otherwise the gap between two runs would be fed as one long frame.
    m_haveLastStart = false;
    m_measured = 0;
    m_totalMs = 0.0;
}

void DynamicResolution::feed(double ms, float scale)
{
    ++m_measured;
    m_totalMs += ms;
    // Needs the controller: beginFrame checks for it, and endFrame gets here only with a timer,
    // which initiate makes only beside a controller.
    m_controller->addFrame(ms, scale);
    m_scale = m_controller->scale();
}

void DynamicResolution::beginFrame(float beat)
{
    if (m_controller && m_processorTimes) {
        const auto now = std::chrono::steady_clock::now();
        // The frame before took until now: its drawing, its presentation and the events.
        if (m_haveLastStart && m_lastCounts)
            feed(std::chrono::duration<double, std::milli>(now - m_lastStart).count(), m_applied);
        // Taken even when the last frame did not count, so that the next interval spans one frame
        // only.
        m_lastStart = now;
        m_haveLastStart = true;
    }
    if (m_scale != m_applied) {
        RenderTargets::setScale(m_scale);
        if (m_controller && m_applied > 0.0f)
            Log::instance().writeFormatted("Scale %.3g from beat %.2f", static_cast<double>(m_scale),
                                           static_cast<double>(beat));
        m_applied = m_scale;
    }
    if (m_timer)
        m_timer->beginFrame();
}

void DynamicResolution::endFrame(bool counts)
{
    m_lastCounts = counts;
    if (!m_timer)
        return;
    // A frame that does not count is timed with no scale the controller takes.
    m_timer->endFrame(counts ? m_applied : -1.0f);
    // Any number of results may be ready, including none. Each carries its own scale as the tag,
    // since m_applied may have changed since that frame was drawn.
    while (const std::optional<GpuFrameTimer::Result> result = m_timer->takeFinished())
        feed(result->ms, result->tag);
}

std::string DynamicResolution::describe() const
{
    char text[256];
    if (!m_controller) {
        std::snprintf(text, sizeof text, "fixed scale %.3g", static_cast<double>(m_scale));
        return text;
    }
    std::snprintf(text, sizeof text,
                  "controlled, budget %.1f ms, steps down to %.3g, frame cost from %s; %lld frames measured "
                  "(mean %.1f ms), %lld changes of scale, last %.3g",
                  m_controller->budgetMs(), static_cast<double>(m_controller->steps().back()),
                  m_processorTimes ? "the processor's frame times" : "GPU timer queries",
                  static_cast<long long>(m_measured), m_measured ? m_totalMs / static_cast<double>(m_measured) : 0.0,
                  static_cast<long long>(m_controller->changes()), static_cast<double>(m_scale));
    return text;
}
