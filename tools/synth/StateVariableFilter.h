#pragma once

namespace synth {

enum class FilterMode
{
    LowPass,
    BandPass,
    HighPass,
};

// A zero-delay-feedback state-variable filter: stable under fast cutoff sweeps, so envelopes can
// move it every few samples without zipper noise or blow-ups.
class StateVariableFilter
{
public:
    // Resonance 0 (none) .. 1 (near self-oscillation).
    void setup(float cutoffHertz, float resonance);
    float process(float input, FilterMode mode);
    void reset() { m_ic1 = m_ic2 = 0.0f; }

private:
    float m_a1 = 1.0f;
    float m_a2 = 0.0f;
    float m_a3 = 0.0f;
    float m_k = 2.0f;
    float m_ic1 = 0.0f;
    float m_ic2 = 0.0f;
};

inline float StateVariableFilter::process(float input, FilterMode mode)
{
    const float v3 = input - m_ic2;
    const float v1 = m_a1 * m_ic1 + m_a2 * v3;
    const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    m_ic1 = 2.0f * v1 - m_ic1;
    m_ic2 = 2.0f * v2 - m_ic2;
    switch (mode) {
    case FilterMode::LowPass:
        return v2;
    case FilterMode::BandPass:
        return v1;
    case FilterMode::HighPass:
        return input - m_k * v1 - v2;
    }
    return v2;
}

} // namespace synth
