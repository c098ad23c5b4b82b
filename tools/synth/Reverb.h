#pragma once

#include <array>
#include <vector>

namespace synth {

// A hall: a pre-delay, four all-pass diffusers per side and an eight-line feedback delay network
// mixed by a Householder matrix, each line damped so highs die before lows.
class Reverb
{
public:
    Reverb(float decaySeconds, float dampingHertz, float preDelaySeconds);

    // Replaces `left`/`right` with the wet signal.
    void process(float* left, float* right, int frames);

private:
    struct DelayLine
    {
        std::vector<float> buffer;
        std::size_t position = 0;

        float read() const { return buffer[position]; }
        void write(float value)
        {
            buffer[position] = value;
            if (++position == buffer.size())
                position = 0;
        }
    };

    static constexpr int kLines = 8;
    static constexpr int kDiffusers = 4;

    float diffuse(std::array<DelayLine, kDiffusers>& stages, float input);

    DelayLine m_preDelayLeft;
    DelayLine m_preDelayRight;
    std::array<DelayLine, kDiffusers> m_diffuseLeft;
    std::array<DelayLine, kDiffusers> m_diffuseRight;
    std::array<DelayLine, kLines> m_lines;
    std::array<float, kLines> m_lineGain{};
    std::array<float, kLines> m_lowState{};
    float m_damping;
};

} // namespace synth
