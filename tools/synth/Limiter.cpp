#include "Limiter.h"

#include "Timing.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace synth {

Limiter::Limiter(float ceiling, float lookaheadSeconds, float releaseSeconds)
    : m_ceiling(ceiling),
      m_lookahead(std::max<std::size_t>(1, static_cast<std::size_t>(lookaheadSeconds * kSampleRate))),
      m_release(1.0f - std::exp(-1.0f / (releaseSeconds * kSampleRate)))
{
}

std::vector<float> Limiter::gains(const std::vector<float>& peaks, float inputGain) const
{
    const std::size_t count = peaks.size();
    const std::size_t window = m_lookahead;
    std::vector<float> required(count);
    for (std::size_t i = 0; i < count; ++i) {
        const float peak = peaks[i] * inputGain;
        required[i] = peak > m_ceiling ? m_ceiling / peak : 1.0f;
    }
    // The lowest requirement over the next `window` frames (a monotonic queue of candidates).
    std::vector<float> held(count);
    std::deque<std::size_t> candidates;
    for (std::size_t i = count; i-- > 0;) {
        while (!candidates.empty() && required[candidates.back()] >= required[i])
            candidates.pop_back();
        candidates.push_back(i);
        while (candidates.front() > i + window)
            candidates.pop_front();
        held[i] = required[candidates.front()];
    }
    // Averaging the held minimum over the past window turns the drop into a ramp that still ends
    // at or under each peak's requirement: every term of the mean already covers that peak.
    std::vector<float> result(count);
    double sum = 0.0;
    float gain = 1.0f;
    for (std::size_t i = 0; i < count; ++i) {
        sum += held[i];
        if (i >= window + 1)
            sum -= held[i - window - 1];
        const std::size_t terms = std::min(i + 1, window + 1);
        const float ramp = static_cast<float>(sum / terms);
        gain = ramp < gain ? ramp : gain + (ramp - gain) * m_release;
        result[i] = std::min(gain, 1.0f);
    }
    return result;
}

} // namespace synth
