#pragma once

#include "BeatSource.h"

#include <cstdint>

// Offline rendering: frame n sits at beat n * bpm / (60 * fps), worked out from n each time,
// so no rounding piles up over thousands of frames and whole-second frames land on exact beats.
class FixedStepBeatSource : public BeatSource
{
public:
    explicit FixedStepBeatSource(int fps, int bpm = 160);

    float currentBeat() const override;
    // Moves on to the next frame.
    void update() override;

    static float beatAtFrame(std::int64_t frame, int fps, int bpm);
    // The first frame whose beat is at or after `beat` (0 for beats before the start).
    static std::int64_t firstFrameAtOrAfter(float beat, int fps, int bpm);

    std::int64_t frame() const { return m_frame; }
    void setFrame(std::int64_t frame) { m_frame = frame; }
    int fps() const { return m_fps; }
    int bpm() const { return m_bpm; }

private:
    int m_fps;
    int m_bpm;
    std::int64_t m_frame = 0;
};
