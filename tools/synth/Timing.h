#pragma once

#include <cmath>

// The show's clock: 160 beats per minute from the first sample at 44.1 kHz.
namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kSecondsPerSample = 1.0 / kSampleRate;
constexpr double kBeatsPerMinute = 160.0;
constexpr double kSamplesPerBeat = kSampleRate * 60.0 / kBeatsPerMinute; // 16537.5
constexpr int kBeatsPerBar = 4;

inline double beatToSeconds(double beat)
{
    return beat * 60.0 / kBeatsPerMinute;
}

// The first sample at or after the beat, so an odd beat (half a sample off the grid) starts late, not early.
inline long long beatToFrame(double beat)
{
    return static_cast<long long>(std::ceil(beat * kSamplesPerBeat - 1e-9));
}

inline float noteToFrequency(float midiNote)
{
    return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f);
}

inline float decibelsToGain(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

} // namespace synth
