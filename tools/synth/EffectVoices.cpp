/*
 * Synthesises a falling boom with rumble, a swept noise band and a double click with a ping, all
 * added to the output buffers. Moving filters are retuned at intervals while envelopes and pitch
 * change every sample. The state is kept in members, so block boundaries don't disturb a sound.
 */
#include "EffectVoices.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {
constexpr float kTwoPi = 2.0f * static_cast<float>(M_PI);
// Samples between filter retunings, which spares a setup() call on every sample.
constexpr int kControlInterval = 16;
} // namespace

Impact::Impact(const DrumSettings& settings, float velocity, std::uint32_t seed)
    : Hit(settings, velocity), m_noise(seed)
{
}

bool Impact::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(m_age);
        // The countdown is a member, so the retuning interval runs on across blocks of any length.
        if (--m_countdown <= 0) {
            // Closes from cutoff + 150 Hz towards 150 Hz: with cutoff 8000 it is about 3090 Hz
            // after 0.2 s.
            const float cutoff = 150.0f + s.cutoff * std::exp(-t / 0.2f);
            m_rumbleLeft.setup(cutoff, 0.1f);
            m_rumbleRight.setup(cutoff * 1.05f, 0.1f);
            m_countdown = kControlInterval;
        }
        const float frequency = s.sweepTo + (s.pitch - s.sweepTo) * std::exp(-t / 0.3f);
        const float attack = std::min(1.0f, t / 0.002f);
        float boom = std::sin(kTwoPi * static_cast<float>(m_phase)) * std::exp(-t / s.decay) * attack;
        boom = std::tanh(boom * 1.5f) / std::tanh(1.5f);
        // Half the decay constant makes the rumble die twice as fast as the boom, leaving the low
        // tone at the end.
        const float rumbleEnvelope = s.tone * attack * std::exp(-t / (0.5f * s.decay));
        const float l = m_rumbleLeft.process(m_noise.bipolar(), FilterMode::LowPass) * rumbleEnvelope;
        const float r = m_rumbleRight.process(m_noise.bipolar(), FilterMode::LowPass) * rumbleEnvelope;
        left[i] += (boom + l) * m_velocity;
        right[i] += (boom + r) * m_velocity;
        m_phase += frequency * kSecondsPerSample;
        m_phase -= std::floor(m_phase);
        m_age += kSecondsPerSample;
    }
    return m_age < 8.0 * s.decay;
}

// The minimum length keeps the division by length in process() finite.
Sweep::Sweep(const DrumSettings& settings, float velocity, double length, std::uint32_t seed)
    : Hit(settings, velocity), m_length(std::max(length, 0.05)), m_noise(seed)
{
}

bool Sweep::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    const bool rising = s.sweepTo > s.pitch;
    const float length = static_cast<float>(m_length);
    for (int i = 0; i < frames; ++i) {
        const float x = std::min(1.0f, static_cast<float>(m_age) / length);
        if (--m_countdown <= 0) {
            // Equal times cover equal pitch ratios: from 100 to 1600 Hz, halfway is 400 Hz. Both
            // ends must be above zero.
            const float cutoff = s.pitch * std::pow(s.sweepTo / s.pitch, x);
            m_bandLeft.setup(cutoff, s.tone);
            m_bandRight.setup(cutoff * 1.03f, s.tone);
            m_countdown = kControlInterval;
        }
        // Rising sweeps swell to the end and stop within 8 ms; falling ones fade in within 5 ms.
        const float overrun = static_cast<float>(m_age) - length;
        float envelope;
        // Halfway through, a rising sweep is at 0.125 and a falling one at 0.25. Since x stops at
        // 1, the rising one needs the overrun term to fade out.
        if (rising)
            envelope = x * x * x * (overrun > 0.0f ? std::max(0.0f, 1.0f - overrun / 0.008f) : 1.0f);
        else
            envelope = std::min(1.0f, static_cast<float>(m_age) / 0.005f) * (1.0f - x) * (1.0f - x);
        left[i] += m_bandLeft.process(m_noise.bipolar(), FilterMode::BandPass) * envelope * m_velocity;
        right[i] += m_bandRight.process(m_noise.bipolar(), FilterMode::BandPass) * envelope * m_velocity;
        m_age += kSecondsPerSample;
    }
    // The extra 10 ms leaves room for the 8 ms fade after the end.
    return m_age < m_length + 0.01;
}

Shutter::Shutter(const DrumSettings& settings, float velocity, std::uint32_t seed)
    : Hit(settings, velocity), m_noise(seed)
{
    m_band.setup(settings.cutoff, 0.4f);
}

bool Shutter::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(m_age);
        float clicks = std::exp(-t / 0.0025f);
        // A second, quieter click follows 32 ms after the first.
        if (t >= 0.032f)
            clicks += 0.7f * std::exp(-(t - 0.032f) / 0.0025f);
        const float click = m_band.process(m_noise.bipolar(), FilterMode::BandPass) * clicks * 2.5f;
        // The ping has its own decay and a 1 ms ramp, so tone sets its level without changing the
        // clicks.
        const float ping = s.tone * std::sin(kTwoPi * static_cast<float>(m_phase)) * std::exp(-t / s.decay) *
                           std::min(1.0f, t / 0.001f);
        const float value = (click + ping) * m_velocity;
        left[i] += value;
        right[i] += value;
        m_phase += s.pitch * kSecondsPerSample;
        m_phase -= std::floor(m_phase);
        m_age += kSecondsPerSample;
    }
    // The fixed 50 ms covers the second click even when the decay is very short.
    return m_age < 0.05 + 8.0 * s.decay;
}

} // namespace synth
