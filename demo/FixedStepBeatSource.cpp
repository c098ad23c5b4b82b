#include "FixedStepBeatSource.h"

#include "core/Assert.h"

#include <cmath>

FixedStepBeatSource::FixedStepBeatSource(int fps, int bpm) : m_fps(fps), m_bpm(bpm)
{
    ASSERT(fps > 0);
    ASSERT(bpm > 0);
}

float FixedStepBeatSource::currentBeat() const
{
    return beatAtFrame(m_frame, m_fps, m_bpm);
}

void FixedStepBeatSource::update()
{
    ++m_frame;
}

float FixedStepBeatSource::beatAtFrame(std::int64_t frame, int fps, int bpm)
{
    return static_cast<float>(static_cast<double>(frame) * bpm / (60.0 * fps));
}

std::int64_t FixedStepBeatSource::firstFrameAtOrAfter(float beat, int fps, int bpm)
{
    ASSERT(std::isfinite(beat));
    if (beat <= 0.0f)
        return 0;
    auto frame = static_cast<std::int64_t>(std::ceil(static_cast<double>(beat) * 60.0 * fps / bpm));
    // The estimate can sit one frame off where the float beat rounds across `beat`.
    while (frame > 0 && beatAtFrame(frame - 1, fps, bpm) >= beat)
        --frame;
    while (beatAtFrame(frame, fps, bpm) < beat)
        ++frame;
    return frame;
}
