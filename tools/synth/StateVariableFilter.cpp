/*
 * Turns cutoff and resonance into the coefficients process() uses until the next setup().
 */
#include "StateVariableFilter.h"

#include "Timing.h"

#include <algorithm>
#include <cmath>

namespace synth {

void StateVariableFilter::setup(float cutoffHertz, float resonance)
{
    // The upper limit stays below half the sample rate, where the tangent shoots to infinity.
    const float cutoff = std::clamp(cutoffHertz, 10.0f, 0.45f * kSampleRate);
    const float g = std::tan(static_cast<float>(M_PI) * cutoff / kSampleRate);
    // Full resonance leaves 0.04, so some damping remains.
    m_k = 2.0f - 1.96f * std::clamp(resonance, 0.0f, 1.0f);
    m_a1 = 1.0f / (1.0f + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

} // namespace synth
