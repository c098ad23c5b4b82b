#pragma once

#include "rend/DeviceCounters.h"

#include <chrono>
#include <cstdint>
#include <string>

// What the frames of a run cost on average: the GL calls the device issued and filtered
// per frame by kind, and the processor time of the frame's own work up to the swap (the
// engine and the driver's share of it; a GPU renders later). Written to the log at the end.
class FrameStatistics
{
public:
    void beginFrame() { m_start = std::chrono::steady_clock::now(); }
    // After the frame's draws, with the device's counters of that frame.
    void endFrame(const DeviceCounters& counters);

    int64_t frames() const { return m_frames; }
    // "N frames, M ms per frame; issued per frame: state 12.0, program 3.0, ...; filtered: ..."
    std::string describe() const;

private:
    std::chrono::steady_clock::time_point m_start;
    double m_seconds = 0.0;
    int64_t m_frames = 0;
    uint64_t m_issued[DEVICE_CALL_COUNT] = {};
    uint64_t m_filtered[DEVICE_CALL_COUNT] = {};
};
