#pragma once

#include "rend/DeviceCounters.h"
#include "rend/PassTimer.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the frames of a run cost: the processor time of the frame's own work up to its last
// GL call (engine and driver front end), optionally the time until the GPU has finished it,
// and the GL calls the device issued and filtered per frame by kind. Written to the log at
// the end of a run; benchmarks read it there.
class FrameStatistics
{
public:
    void beginFrame() { m_start = std::chrono::steady_clock::now(); }
    // After the frame's draws, with the device's counters of that frame.
    void endFrame(const DeviceCounters& counters);
    // After the GPU finished the frame (only when the run measures it).
    void finishedFrame();
    // The timed passes of the finished frame (only when the run times them).
    void addPasses(const std::vector<PassTime>& passes);
    // The device audits its calls: describe() adds the redundant calls per frame and the
    // filtered calls GL disagreed with.
    void setAudited(bool audited) { m_audited = audited; }

    int64_t frames() const { return static_cast<int64_t>(m_submit.size()); }
    // "N frames; submit median 1.2 ms, worst 3.4 ms; finished median ..., worst ...; issued
    // per frame: state 12.0 ...; filtered: ...[; redundant in all frames: state 0 ...; stale N]"
    std::string describe() const;
    // "passes per frame: sea/sea 640x360 31.2 ms 38% x1, ..." most expensive first, or "" when
    // no passes were timed. A name drawn several times a frame sums them (xN per frame).
    std::string describePasses() const;

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<double> m_submit;
    std::vector<double> m_finished;
    uint64_t m_issued[DEVICE_CALL_COUNT] = {};
    uint64_t m_filtered[DEVICE_CALL_COUNT] = {};
    uint64_t m_redundant[DEVICE_CALL_COUNT] = {};
    uint64_t m_stale = 0;
    struct PassTotal
    {
        double ms = 0.0;
        uint64_t count = 0;
    };
    std::map<std::string, PassTotal> m_passes;
    uint64_t m_timedFrames = 0;
    bool m_audited = false;
};
