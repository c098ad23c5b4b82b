#pragma once

#include <cstddef>
#include <vector>

namespace synth {

// An offline look-ahead peak limiter. It sees the whole programme, so the gain starts falling
// `lookahead` seconds before a peak and never lets `gain * peak` pass the ceiling.
class Limiter
{
public:
    Limiter(float ceiling, float lookaheadSeconds, float releaseSeconds);

    // The gain per frame (at most 1) that keeps `inputGain * peaks` under the ceiling.
    std::vector<float> gains(const std::vector<float>& peaks, float inputGain) const;

private:
    float m_ceiling;
    std::size_t m_lookahead;
    float m_release;
};

} // namespace synth
