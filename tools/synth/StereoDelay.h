#pragma once

#include <vector>

namespace synth {

// A ping-pong echo: each repeat crosses to the other side, darker and thinner than the last.
class StereoDelay
{
public:
    StereoDelay(double seconds, float feedback, float dampingHertz);

    // Replaces `left`/`right` with the echoes of what they held.
    void process(float* left, float* right, int frames);

private:
    std::vector<float> m_left;
    std::vector<float> m_right;
    std::size_t m_position = 0;
    float m_feedback;
    float m_damping;
    float m_lowLeft = 0.0f, m_lowRight = 0.0f;
    float m_bassLeft = 0.0f, m_bassRight = 0.0f;
};

} // namespace synth
