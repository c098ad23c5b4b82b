#pragma once

#include "Adsr.h"
#include "Oscillator.h"
#include "StateVariableFilter.h"

namespace synth {

// The sound of a melodic instrument: oscillators into a filter into an amplifier.
struct Patch
{
    // Main oscillator, stacked `unison` times across `detune` cents and `spread` of the stereo field.
    Waveform waveform = Waveform::Saw;
    int unison = 1;
    float detune = 0.0f;
    float spread = 0.0f;
    float pulseWidth = 0.5f;
    float level = 1.0f;

    // Second oscillator `interval` semitones away; a sine one octave under; white noise.
    Waveform secondWaveform = Waveform::Square;
    float secondLevel = 0.0f;
    float secondInterval = 0.0f;
    float subLevel = 0.0f;
    float noiseLevel = 0.0f;

    // Phase modulation of a sine main oscillator by a sine at `fmRatio` times its pitch;
    // the index falls from `fmIndex` to `fmSustain` with time constant `fmDecay` seconds.
    float fmRatio = 0.0f;
    float fmIndex = 0.0f;
    float fmSustain = 0.0f;
    float fmDecay = 0.2f;

    FilterMode filterMode = FilterMode::LowPass;
    float cutoff = 20000.0f;  // Hz at the reference note C4
    float keyTracking = 0.0f; // 1 moves the cutoff with the pitch
    float resonance = 0.0f;
    float filterEnvelope = 0.0f; // octaves at full velocity
    AdsrShape filterShape;
    AdsrShape ampShape;

    float vibratoRate = 5.0f;
    float vibratoDepth = 0.0f; // cents
    float vibratoDelay = 0.3f; // seconds before vibrato fades in
    float pitchDrop = 0.0f;    // semitones above the note at the onset, falling away
    float pitchDropTime = 0.05f;
    float glide = 0.0f; // semitones reached by the end of the note (risers)

    float drive = 0.0f; // soft saturation after the filter; 0 is clean
    float gain = 1.0f;
};

} // namespace synth
