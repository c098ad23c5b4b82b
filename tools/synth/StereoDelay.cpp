#include "StereoDelay.h"

#include "Timing.h"

#include <cmath>

namespace synth {

namespace {
constexpr float kBassCoefficient = 0.021f; // one-pole at about 150 Hz: echoes keep no low end
}

StereoDelay::StereoDelay(double seconds, float feedback, float dampingHertz)
    : m_left(static_cast<std::size_t>(seconds * kSampleRate + 0.5), 0.0f), m_right(m_left.size(), 0.0f),
      m_feedback(feedback), m_damping(1.0f - std::exp(-2.0f * static_cast<float>(M_PI) * dampingHertz / kSampleRate))
{
}

void StereoDelay::process(float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const float outLeft = m_left[m_position];
        const float outRight = m_right[m_position];
        m_lowLeft += m_damping * (outLeft - m_lowLeft);
        m_lowRight += m_damping * (outRight - m_lowRight);
        m_bassLeft += kBassCoefficient * (m_lowLeft - m_bassLeft);
        m_bassRight += kBassCoefficient * (m_lowRight - m_bassRight);
        // The crossed feedback makes the ping-pong; the input enters one side so it starts there.
        m_left[m_position] = left[i] + m_feedback * (m_lowRight - m_bassRight);
        m_right[m_position] = right[i] * 0.3f + m_feedback * (m_lowLeft - m_bassLeft);
        left[i] = outLeft;
        right[i] = outRight;
        if (++m_position == m_left.size())
            m_position = 0;
    }
}

} // namespace synth
