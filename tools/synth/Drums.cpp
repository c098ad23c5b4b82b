/*
 * Synthesises drum hits sample by sample, adding them to what the output buffers already hold.
 * Age, phases and filter memory live in members, so a hit carries on seamlessly from one block to
 * the next. Each process() returns false once its envelopes have run for about eight decay
 * constants, where e^-8 leaves roughly 0.0003 of the level.
 */
#include "Drums.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr float kTwoPi = 2.0f * static_cast<float>(M_PI);

float saturate(float x, float drive)
{
    if (drive <= 0.0f)
        return x;
    const float k = 1.0f + drive;
    return std::tanh(x * k) / std::tanh(k);
}

// Frequency ratios of a classic analogue hat's six oscillators.
constexpr std::array<float, 6> kMetalRatios = {1.0f, 1.4827f, 1.8003f, 2.5460f, 2.6303f, 3.8967f};

} // namespace

Kick::Kick(const DrumSettings& settings, float velocity, std::uint32_t seed)
    : Hit(settings, velocity), m_noise(seed)
{
}

bool Kick::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    const float hold = 0.02f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(m_age);
        // The pitch falls quickly towards rest: with pitch 50 and punch 4 it starts at 200 Hz and
        // is near 105 Hz after 30 ms.
        const float frequency = s.pitch * (1.0f + (s.punch - 1.0f) * std::exp(-t / 0.03f));
        // Full level for the first 20 ms, then the decay counts from the end of the hold so there
        // is no step.
        const float envelope = t < hold ? 1.0f : std::exp(-(t - hold) / s.decay);
        const float body = std::sin(kTwoPi * static_cast<float>(m_phase)) * envelope;
        // Moves halfway to each new noise value, a simple low-pass that softens the click.
        m_clickState += 0.5f * (m_noise.bipolar() - m_clickState);
        const float click = m_clickState * s.tone * std::exp(-t / 0.0025f);
        // Velocity comes after saturation, so a soft hit is quieter but has the same distortion.
        const float value = saturate(body + click, s.drive) * m_velocity;
        left[i] += value;
        right[i] += value;
        // Phase counts cycles and is accumulated because the frequency changes. Dropping whole
        // cycles keeps the float passed to sin() precise.
        m_phase += frequency * kSecondsPerSample;
        m_phase -= std::floor(m_phase);
        m_age += kSecondsPerSample;
    }
    return m_age < 0.02 + 8.0 * s.decay;
}

Snare::Snare(const DrumSettings& settings, float velocity, std::uint32_t seed)
    : Hit(settings, velocity), m_noise(seed)
{
    m_highPass.setup(settings.cutoff, 0.1f);
}

bool Snare::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(m_age);
        const float bend = 1.0f + 0.4f * std::exp(-t / 0.015f);
        const float shell = (std::sin(kTwoPi * static_cast<float>(m_phase1))
                                + 0.6f * std::sin(kTwoPi * static_cast<float>(m_phase2)))
            * std::exp(-t / 0.045f);
        // The wires follow the decay setting, while the shell above always fades with a 45 ms
        // constant.
        const float wires = m_highPass.process(m_noise.bipolar(), FilterMode::HighPass) * std::exp(-t / s.decay);
        const float attack = std::min(1.0f, t / 0.0008f);
        // Tone crossfades shell and wires. The 0.8 ms ramp avoids a click from noise starting at
        // full level.
        const float value = saturate((1.0f - s.tone) * shell + s.tone * 1.6f * wires, s.drive) * attack * m_velocity;
        left[i] += value;
        right[i] += value;
        m_phase1 += s.pitch * bend * kSecondsPerSample;
        m_phase2 += s.pitch * 1.78f * bend * kSecondsPerSample;
        m_phase1 -= std::floor(m_phase1);
        m_phase2 -= std::floor(m_phase2);
        m_age += kSecondsPerSample;
    }
    return m_age < 8.0 * s.decay;
}

Clap::Clap(const DrumSettings& settings, float velocity, std::uint32_t seed)
    : Hit(settings, velocity), m_noise(seed)
{
    m_bandLeft.setup(settings.cutoff, 0.35f);
    // An 8% higher band on the right makes the two sides differ slightly.
    m_bandRight.setup(settings.cutoff * 1.08f, 0.35f);
}

bool Clap::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(m_age);
        float envelope = 0.0f;
        for (float start : {0.0f, 0.011f, 0.023f})
            if (t >= start)
                envelope += std::exp(-(t - start) / 0.0045f);
        // The tail rises to 0.8 by 30 ms and decays from there; both branches meet at 0.8, so the
        // envelope has no step.
        if (t >= 0.03f)
            envelope += 0.8f * std::exp(-(t - 0.03f) / s.decay);
        else
            envelope += 0.8f * t / 0.03f;
        const float noiseLeft = m_noise.bipolar();
        // The right side shares 70% of the left's noise, giving some width while the clap stays
        // near the centre.
        const float noiseRight = 0.7f * noiseLeft + 0.3f * m_noise.bipolar();
        left[i] += m_bandLeft.process(noiseLeft, FilterMode::BandPass) * envelope * m_velocity * 2.0f;
        right[i] += m_bandRight.process(noiseRight, FilterMode::BandPass) * envelope * m_velocity * 2.0f;
        m_age += kSecondsPerSample;
    }
    return m_age < 0.03 + 8.0 * s.decay;
}

// The second seed is derived from the first, so one seed fixes both noise streams; unsigned
// overflow just wraps.
Metal::Metal(const DrumSettings& settings, float velocity, std::uint32_t seed)
    : Hit(settings, velocity), m_noiseLeft(seed), m_noiseRight(seed * 7919u + 1u)
{
    for (std::size_t i = 0; i < m_partials.size(); ++i) {
        m_partials[i].setFrequency(settings.pitch * kMetalRatios[i]);
        // Random start phases keep the six partials from all starting together at the same point.
        m_partials[i].setPhase(m_noiseLeft.uniform());
    }
    m_highLeft.setup(settings.cutoff, 0.2f);
    m_highRight.setup(settings.cutoff, 0.2f);
}

bool Metal::process(float* left, float* right, int frames)
{
    const DrumSettings& s = m_settings;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(m_age);
        float metal = 0.0f;
        for (Oscillator& partial : m_partials)
            metal += partial.next(Waveform::Square);
        metal *= (1.0f - s.tone) / 3.0f;
        const float envelope = std::min(1.0f, t / 0.0005f) * std::exp(-t / s.decay);
        // Both sides share the metal sum but have their own noise, so only the noise part spreads
        // in stereo.
        const float l = m_highLeft.process(metal + s.tone * m_noiseLeft.bipolar(), FilterMode::HighPass);
        const float r = m_highRight.process(metal + s.tone * m_noiseRight.bipolar(), FilterMode::HighPass);
        left[i] += l * envelope * m_velocity;
        right[i] += r * envelope * m_velocity;
        m_age += kSecondsPerSample;
    }
    return m_age < 8.0 * s.decay;
}

} // namespace synth
