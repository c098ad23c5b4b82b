/*
 * Maps frame numbers to beats with one formula, and beats back to frames with an estimate
 * corrected against that formula; an instance only counts frames.
 */
#include "FixedStepBeatSource.h"

#include "core/Assert.h"

#include <cmath>

FixedStepBeatSource::FixedStepBeatSource(int fps, int bpm, double startBeat)
    : m_fps(fps), m_bpm(bpm), m_startBeat(startBeat)
{
    ASSERT(fps > 0);
    ASSERT(bpm > 0);
}

float FixedStepBeatSource::currentBeat() const
{
    return beatAtFrame(m_frame, m_fps, m_bpm, m_startBeat);
}

void FixedStepBeatSource::update()
{
    ++m_frame;
}

float FixedStepBeatSource::beatAtFrame(std::int64_t frame, int fps, int bpm, double startBeat)
{
    // At 30 fps and 160 bpm, frame 45 lies 45 * 160 / 1800 = 4 beats after the start.
    return static_cast<float>(startBeat + static_cast<double>(frame) * bpm / (60.0 * fps));
}

std::int64_t FixedStepBeatSource::firstFrameAtOrAfter(float beat, int fps, int bpm, double startBeat)
{
    ASSERT(std::isfinite(beat));
    if (beat <= beatAtFrame(0, fps, bpm, startBeat))
        return 0;
    auto frame = static_cast<std::int64_t>(std::ceil((static_cast<double>(beat) - startBeat) * 60.0 * fps / bpm));
    // The estimate can sit one frame off where the float beat rounds across `beat`.
    while (frame > 0 && beatAtFrame(frame - 1, fps, bpm, startBeat) >= beat)
        --frame;
    // Together the two loops leave the frame at or after the beat while its predecessor is still
    // before it.
    while (beatAtFrame(frame, fps, bpm, startBeat) < beat)
        ++frame;
    return frame;
}
