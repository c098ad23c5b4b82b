/*
 * Turns a stereo signal into its reverberation in place, sample by sample. Each side passes its
 * pre-delay and diffusers, then enters the shared lines, the left feeding the even ones and the
 * right the odd ones. The damped line outputs are both tapped for the result and mixed back into
 * the lines, so the tail carries over from one call to the next.
 */
#include "Reverb.h"

#include "Timing.h"

#include <cmath>

namespace synth {

namespace {

// Mutually prime lengths (samples) so the echoes of the lines never line up into a flutter.
constexpr std::array<int, 8> kLineLengths = {1559, 1867, 2053, 2251, 2399, 2617, 2851, 3079};
constexpr std::array<int, 4> kDiffuserLengths = {142, 107, 379, 277};
constexpr float kDiffusion = 0.65f;

} // namespace

Reverb::Reverb(float decaySeconds, float dampingHertz, float preDelaySeconds)
    : m_damping(1.0f - std::exp(-2.0f * static_cast<float>(M_PI) * dampingHertz / kSampleRate))
{
    // The extra sample keeps the buffer from being empty at zero pre-delay, since read() indexes
    // it unchecked.
    const std::size_t preDelay = static_cast<std::size_t>(preDelaySeconds * kSampleRate) + 1;
    m_preDelayLeft.buffer.assign(preDelay, 0.0f);
    m_preDelayRight.buffer.assign(preDelay, 0.0f);
    for (int i = 0; i < kDiffusers; ++i) {
        m_diffuseLeft[i].buffer.assign(kDiffuserLengths[i], 0.0f);
        // The longer right-hand stages smear differently from the left, so equal inputs come out
        // unalike.
        m_diffuseRight[i].buffer.assign(kDiffuserLengths[i] + 13, 0.0f);
    }
    for (int i = 0; i < kLines; ++i) {
        m_lines[i].buffer.assign(kLineLengths[i], 0.0f);
        // Each pass through a line loses the share of 60 dB that its length takes of the decay time.
        m_lineGain[i] = std::pow(10.0f, -3.0f * kLineLengths[i] / (decaySeconds * kSampleRate));
    }
}

// An impulse of 1 into an empty stage gives -0.65 at once, then 1 - 0.65 * 0.65 = 0.5775 once it
// has crossed the delay.
float Reverb::diffuse(std::array<DelayLine, kDiffusers>& stages, float input)
{
    float value = input;
    for (DelayLine& stage : stages) {
        const float delayed = stage.read();
        const float written = value + kDiffusion * delayed;
        stage.write(written);
        value = delayed - kDiffusion * written;
    }
    return value;
}

void Reverb::process(float* left, float* right, int frames)
{
    std::array<float, kLines> outputs;
    for (int i = 0; i < frames; ++i) {
        const float inLeft = m_preDelayLeft.read();
        const float inRight = m_preDelayRight.read();
        m_preDelayLeft.write(left[i]);
        m_preDelayRight.write(right[i]);
        const float diffusedLeft = diffuse(m_diffuseLeft, inLeft);
        const float diffusedRight = diffuse(m_diffuseRight, inRight);

        float sum = 0.0f;
        for (int l = 0; l < kLines; ++l) {
            m_lowState[l] += m_damping * (m_lines[l].read() - m_lowState[l]);
            outputs[l] = m_lowState[l] * m_lineGain[l];
            sum += outputs[l];
        }
        // This reflection keeps the energy: a lone 1 becomes 0.75 on its own line and -0.25 on the
        // other seven, whose squares still sum to 1. It needs every output first, hence the
        // separate write loop.
        const float householder = 2.0f / kLines * sum;
        for (int l = 0; l < kLines; ++l)
            m_lines[l].write(outputs[l] - householder + ((l & 1) ? diffusedRight : diffusedLeft));

        left[i] = 0.5f * (outputs[0] - outputs[2] + outputs[4] - outputs[6]);
        right[i] = 0.5f * (outputs[1] - outputs[3] + outputs[5] - outputs[7]);
    }
}

} // namespace synth
