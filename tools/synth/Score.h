#pragma once

#include "Curve.h"
#include "DrumSettings.h"
#include "Patch.h"

#include <string>
#include <vector>

namespace synth {

enum class VoiceKind
{
    Synth,
    Kick,
    Snare,
    Clap,
    Metal,
    Impact,
    Sweep,
    Shutter,
};

// One instrument and its place in the mix.
struct TrackSetup
{
    std::string name;
    VoiceKind kind = VoiceKind::Synth;
    Patch patch;
    DrumSettings drum;
    float gain = 1.0f;
    float pan = 0.0f; // -1 left .. 1 right
    float reverbSend = 0.0f;
    float delaySend = 0.0f;
    float duck = 0.0f;     // how deep the side-chain pump pulls this track down, 0..1
    bool pumpsMix = false; // its hits drive the side-chain pump
};

// What the track's faders do over the piece; every curve is in beats.
struct TrackAutomation
{
    Curve level{1.0f};      // gain multiplier
    Curve brightness{0.0f}; // filter offset in octaves
    Curve reverb{1.0f};     // multiplier on the reverb send
};

struct NoteEvent
{
    double beat;
    double length; // beats
    int track;
    float note; // MIDI note number; drums ignore it
    float velocity;
};

// Everything the renderer plays: instruments, their automation, the notes and the master fader.
struct Score
{
    std::vector<TrackSetup> tracks;
    std::vector<TrackAutomation> automation;
    std::vector<NoteEvent> events; // in order of beat
    Curve master{1.0f};
    double endBeat = 0.0; // where rendering stops, tail included
};

} // namespace synth
