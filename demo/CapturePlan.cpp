/*
 * Turns the capture options into a half-open range of frames, on the same grid as
 * FixedStepBeatSource, so both agree on the beat of each frame.
 */
#include "CapturePlan.h"

#include "FixedStepBeatSource.h"

#include <algorithm>

CapturePlan CapturePlan::from(const CommandLine& options, float showEnd, int bpm)
{
    CapturePlan plan;
    plan.startBeat = options.startBeat.value_or(0.0);
    plan.endBeat = options.endBeat ? std::min(static_cast<float>(*options.endBeat), showEnd) : showEnd;
    plan.fps = options.fps;
    plan.bpm = bpm;
    plan.frames = FixedStepBeatSource::firstFrameAtOrAfter(plan.endBeat, plan.fps, bpm, plan.startBeat);
    // A start at or past the end holds no frame (the grid's frame 0 would sit there).
    if (plan.beatAt(0) >= plan.endBeat)
        plan.frames = 0;
    plan.last = plan.frames;
    if (options.segment) {
        plan.segment = true;
        // With 100 frames in the capture, a segment from 80 to 120 becomes 80 to 100, and one from
        // 120 to 150 the empty 100 to 100.
        plan.first = std::min(options.segment->first, plan.frames);
        plan.last = std::min(options.segment->last, plan.frames);
    }
    return plan;
}

float CapturePlan::beatAt(std::int64_t frame) const
{
    return FixedStepBeatSource::beatAtFrame(frame, fps, bpm, startBeat);
}
