/*
 * Moves a level in a straight line from 0 to 1, then by constant factors per sample towards the
 * sustain level and, once released, towards zero. Times become per-sample steps at construction,
 * so next() only adds or multiplies.
 */
#include "Adsr.h"

#include "Timing.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Per-sample factor that leaves 1% of a distance after `seconds`.
float fallCoefficient(float seconds)
{
    // Multiplied n times over n samples, this gives 0.01; the floor on the time avoids dividing by
    // zero.
    return std::exp(std::log(0.01f) / (std::max(seconds, 0.0005f) * kSampleRate));
}

constexpr float kSilence = 1e-4f; // -80 dB

} // namespace

Adsr::Adsr(const AdsrShape& shape)
    : m_shape(shape), m_attackStep(1.0f / (std::max(shape.attack, 0.0005f) * kSampleRate)),
      m_decayCoefficient(fallCoefficient(shape.decay)), m_releaseCoefficient(fallCoefficient(shape.release))
{
}

float Adsr::next()
{
    switch (m_stage) {
    case Stage::Attack:
        m_level += m_attackStep;
        if (m_level >= 1.0f) {
            m_level = 1.0f;
            m_stage = Stage::Decay;
        }
        break;
    case Stage::Decay:
        // Only the distance to sustain shrinks: from 1 towards 0.5, the level is 0.505 after the
        // decay time.
        m_level = m_shape.sustain + (m_level - m_shape.sustain) * m_decayCoefficient;
        if (m_shape.sustain <= 0.0f && m_level < kSilence)
            m_stage = Stage::Done;
        break;
    case Stage::Release:
        // Falls from the current level, so a release during the attack doesn't jump.
        m_level *= m_releaseCoefficient;
        if (m_level < kSilence)
            m_stage = Stage::Done;
        break;
    case Stage::Done:
        m_level = 0.0f;
        break;
    }
    return m_level;
}

void Adsr::release()
{
    if (m_stage != Stage::Done)
        m_stage = Stage::Release;
}

} // namespace synth
