#include "Composition.h"

#include "ScoreWriter.h"

namespace synth {

namespace {

// The energy arc as master gain (dB) from each beat on: quiet in space, building to the drop at
// 160, the island a little under it, the blast above everything, the credits well down.
struct Level
{
    double beat;
    float decibels;
};
constexpr Level kArc[] = {
    {0.0, -3.0},  {32.0, -2.0},  {64.0, -1.5}, {96.0, -0.5}, {144.0, -1.0}, {160.0, 0.0},  {192.0, -1.0},
    {320.0, 0.0}, {384.0, -1.0}, {400.0, 0.0}, {528.0, 0.5}, {576.0, 1.0},  {656.0, -2.5},
};
constexpr double kRampBeats = 0.1; // short enough to sit on the downbeat, long enough not to click
constexpr double kFadeStartBeat = 712.0;

Curve masterCurve()
{
    Curve curve(decibelsToGain(kArc[0].decibels));
    for (std::size_t i = 1; i < std::size(kArc); ++i) {
        curve.add(kArc[i].beat - kRampBeats, decibelsToGain(kArc[i - 1].decibels));
        curve.add(kArc[i].beat, decibelsToGain(kArc[i].decibels));
    }
    curve.add(kFadeStartBeat, decibelsToGain(kArc[std::size(kArc) - 1].decibels));
    return curve.add(kSectionBeats.back() + kTailBeats, 0.0f);
}

} // namespace

Score compose()
{
    Score score;
    ScoreWriter writer(score);
    addInstruments(writer);
    composeSpace(writer);
    composeIsland(writer);
    composeMachine(writer);
    composeBlast(writer);
    composeCredits(writer);
    score.master = masterCurve();
    writer.finish(kSectionBeats.back() + kTailBeats);
    return score;
}

} // namespace synth
