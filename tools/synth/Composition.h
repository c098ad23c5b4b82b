#pragma once

#include "Score.h"

#include <array>

namespace synth {

// The tracks of the piece, in the order the instrument table adds them.
enum TrackId
{
    Pad,
    Supersaw,
    WarmPad,
    Drone,
    Bass,
    MachineBass,
    Arp,
    Bell,
    Marimba,
    Lead,
    Glass,
    Acid,
    Clank,
    Tom,
    Kick,
    SoftKick,
    Snare,
    Clap,
    Rim,
    ClosedHat,
    OpenHat,
    Shaker,
    Ride,
    Crash,
    Impact,
    Riser,
    Downlifter,
    ReverseCymbal,
    Shutter,
    TrackCount,
};

// Where the show's parts begin, and where it ends (beats).
constexpr std::array<double, 6> kSectionBeats = {0.0, 192.0, 400.0, 528.0, 656.0, 720.0};
// Beats of ring-out rendered after the end.
constexpr double kTailBeats = 4.0;

class ScoreWriter;

void addInstruments(ScoreWriter& writer);
void composeSpace(ScoreWriter& writer);
void composeIsland(ScoreWriter& writer);
void composeMachine(ScoreWriter& writer);
void composeBlast(ScoreWriter& writer);
void composeCredits(ScoreWriter& writer);

// The whole soundtrack: 720 beats at 160 BPM in five sections, plus a short tail.
Score compose();

} // namespace synth
