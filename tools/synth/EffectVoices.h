#pragma once

#include "Hit.h"
#include "math/XorShiftRandom.h"
#include "StateVariableFilter.h"

#include <cstdint>

namespace synth {

// A falling sub boom with a rumble of darkening noise: the hit under bursts and explosions.
class Impact : public Hit
{
public:
    Impact(const DrumSettings& settings, float velocity, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    double m_phase = 0.0;
    XorShiftRandom m_noise;
    StateVariableFilter m_rumbleLeft;
    StateVariableFilter m_rumbleRight;
    int m_countdown = 0;
};

// Noise through a band-pass gliding from `pitch` to `sweepTo` over the note: rising sweeps swell
// into the next downbeat, falling ones die away from it.
class Sweep : public Hit
{
public:
    Sweep(const DrumSettings& settings, float velocity, double length, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    double m_length;
    XorShiftRandom m_noise;
    StateVariableFilter m_bandLeft;
    StateVariableFilter m_bandRight;
    int m_countdown = 0;
};

// A camera shutter: two dry clicks a few milliseconds apart and a faint high ping.
class Shutter : public Hit
{
public:
    Shutter(const DrumSettings& settings, float velocity, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    double m_phase = 0.0;
    XorShiftRandom m_noise;
    StateVariableFilter m_band;
};

} // namespace synth
