#pragma once

#include <chrono>
#include <string>
#include <vector>

// Where a frame's GPU time goes, pass by pass (for benchmarks). While the device times passes
// it waits for the GPU each time the draw target or the program changes, around every clear and
// at the end of the frame, and charges the wait together with the submission before it to the
// pass that just ended. The device names a pass after its program and the size of its target,
// a clear "clear" and the size of its target, and a stretch that drew and cleared nothing (the
// processor's own work: updates, uploads) "processor"; processor stretches in a row are one.
// Waiting between passes stops the GPU from overlapping them and makes it store and reload the
// target more often, so the frame gets slower: the shares are what to read.
struct PassTime
{
    std::string name;
    double ms = 0.0;
};

class PassTimer
{
public:
    // A new frame: the GPU is idle (the caller waited) and no pass is open.
    void beginFrame();
    // A draw in the open pass: the first one names it.
    void drew(const std::string& name);
    // The name of the open pass, empty before its first draw.
    const std::string& openPass() const { return m_name; }
    // The open pass ends once the GPU has finished it (the caller waited just before); one
    // that drew nothing is "processor".
    void endPass();

    // The passes of the frame in progress, in the order they ran.
    const std::vector<PassTime>& passes() const { return m_passes; }

private:
    std::chrono::steady_clock::time_point m_start;
    std::string m_name;
    std::vector<PassTime> m_passes;
};
