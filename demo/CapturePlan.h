#pragma once

#include "app/CommandLine.h"

#include <cstdint>

// The frames of a capture: frame n at beat start + n * bpm / (60 * fps), every one before the
// end beat, whichever process renders it. A run renders all of them, or a segment of them.
struct CapturePlan
{
    double startBeat = 0.0;
    float endBeat = 0.0f;
    int fps = 30;
    int bpm = 160;
    // Frames of the whole capture.
    std::int64_t frames = 0;
    // Frames this run renders: [first, last), clipped to the capture; empty when the segment
    // asked for lies past its end.
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool segment = false;

    // The capture the options describe; showEnd ends every capture.
    static CapturePlan from(const CommandLine& options, float showEnd, int bpm);

    float beatAt(std::int64_t frame) const;
    // Where this run stops: the beat of its first frame past the end.
    float runEndBeat() const { return last < frames ? beatAt(last) : endBeat; }
    // The stretch of the music the capture holds.
    double musicStartSeconds() const { return startBeat * 60.0 / bpm; }
    double seconds() const { return static_cast<double>(frames) / fps; }
};
