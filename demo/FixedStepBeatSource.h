#pragma once

#include "BeatSource.h"

#include <cstdint>

// Offline rendering: frame n sits at beat start + n * bpm / (60 * fps), worked out from n each
// time, so no rounding piles up over thousands of frames, whole-second frames land on exact
// beats, and frame n is the same beat whichever frame a run starts at.
class FixedStepBeatSource : public BeatSource
{
public:
    explicit FixedStepBeatSource(int fps, int bpm = 160, double startBeat = 0.0);

    float currentBeat() const override;
    // Moves on to the next frame.
    void update() override;

    static float beatAtFrame(std::int64_t frame, int fps, int bpm, double startBeat = 0.0);
    // The first frame whose beat is at or after `beat` (0 for beats at or before the start).
    static std::int64_t firstFrameAtOrAfter(float beat, int fps, int bpm, double startBeat = 0.0);

    std::int64_t frame() const { return m_frame; }
    void setFrame(std::int64_t frame) { m_frame = frame; }
    int fps() const { return m_fps; }
    int bpm() const { return m_bpm; }

private:
    int m_fps;
    int m_bpm;
    double m_startBeat;
    std::int64_t m_frame = 0;
};
