#pragma once

#include "Hit.h"
#include "Oscillator.h"
#include "math/XorShiftRandom.h"
#include "StateVariableFilter.h"

#include <array>
#include <cstdint>

namespace synth {

// A sine whose pitch falls from `punch` times its rest, with a short noise click.
class Kick : public Hit
{
public:
    Kick(const DrumSettings& settings, float velocity, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    double m_phase = 0.0;
    XorShiftRandom m_noise;
    float m_clickState = 0.0f;
};

// Two tuned sines for the shell and filtered noise for the wires.
class Snare : public Hit
{
public:
    Snare(const DrumSettings& settings, float velocity, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    double m_phase1 = 0.0;
    double m_phase2 = 0.0;
    XorShiftRandom m_noise;
    StateVariableFilter m_highPass;
};

// Band-passed noise in three quick bursts and a tail: hands clapping a few milliseconds apart.
class Clap : public Hit
{
public:
    Clap(const DrumSettings& settings, float velocity, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    XorShiftRandom m_noise;
    StateVariableFilter m_bandLeft;
    StateVariableFilter m_bandRight;
};

// Six detuned square waves in inharmonic ratios plus noise, high-passed: hats, rides and crashes.
class Metal : public Hit
{
public:
    Metal(const DrumSettings& settings, float velocity, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    std::array<Oscillator, 6> m_partials;
    XorShiftRandom m_noiseLeft;
    XorShiftRandom m_noiseRight;
    StateVariableFilter m_highLeft;
    StateVariableFilter m_highRight;
};

} // namespace synth
