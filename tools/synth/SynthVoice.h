/*
 * Keeps the state of one sounding patch note from block to block: its oscillators, noise,
 * envelopes and a filter for the left and right channels. The base class's render() calls
 * process() only once the scheduled onset lies inside the block.
 */
#pragma once

#include "Adsr.h"
#include "Oscillator.h"
#include "Patch.h"
#include "math/XorShiftRandom.h"
#include "StateVariableFilter.h"
#include "Voice.h"

#include <array>
#include <cstdint>

namespace synth {

// A note of a subtractive or phase-modulation patch, held for `length` seconds then released.
class SynthVoice : public Voice
{
public:
    static constexpr int kMaxUnison = 7;

    SynthVoice(const Patch& patch, float note, float velocity, double length, std::uint32_t seed);

protected:
    bool process(float* left, float* right, int frames) override;

private:
    void updateControls();

    // Held by reference, so the patch must outlive the voice.
    const Patch& m_patch;
    float m_note;
    float m_velocity;
    double m_length;
    bool m_released = false;

    // These four arrays share one size, so a unison index above 6 overruns them all.
    std::array<Oscillator, kMaxUnison> m_unison;
    std::array<float, kMaxUnison> m_detuneRatio{};
    std::array<float, kMaxUnison> m_panLeft{};
    std::array<float, kMaxUnison> m_panRight{};
    Oscillator m_second;
    Oscillator m_sub;
    Oscillator m_modulator;
    XorShiftRandom m_noise;
    Adsr m_amp;
    Adsr m_filterEnvelope;
    StateVariableFilter m_filterLeft;
    StateVariableFilter m_filterRight;
    float m_fmIndex = 0.0f;
    float m_driveNormal = 1.0f;
    float m_driveScale = 1.0f;
    int m_controlCountdown = 0;
};

} // namespace synth
