#include "FrameStatistics.h"

#include <cstdio>

namespace {

constexpr const char* kCallNames[DEVICE_CALL_COUNT] = {"state",   "program", "texture", "buffer",
                                                       "framebuffer", "uniform", "clear",   "draw"};

} // namespace

void FrameStatistics::endFrame(const DeviceCounters& counters)
{
    m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    ++m_frames;
    for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
        m_issued[k] += counters.issued[k];
        m_filtered[k] += counters.filtered[k];
    }
}

std::string FrameStatistics::describe() const
{
    if (m_frames == 0)
        return "no frames";
    const double n = static_cast<double>(m_frames);
    char text[128];
    std::snprintf(text, sizeof text, "%lld frames, %.2f ms of processor work per frame; issued per frame:",
                  static_cast<long long>(m_frames), 1000.0 * m_seconds / n);
    std::string out = text;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            out += "; filtered:";
        const uint64_t* values = pass == 0 ? m_issued : m_filtered;
        for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
            std::snprintf(text, sizeof text, " %s %.1f", kCallNames[k], static_cast<double>(values[k]) / n);
            out += text;
        }
    }
    return out;
}
