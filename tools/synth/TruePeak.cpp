/*
 * Estimates peaks between samples by interpolating three extra points after each one and keeping
 * the largest magnitude. The weights are computed once, on the first call, and reused for both
 * channels.
 */
#include "TruePeak.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {

namespace {

constexpr int kOversampling = 4;
constexpr int kTapsPerPhase = 12;

// Windowed-sinc interpolation weights for the three points between two samples.
std::array<std::array<float, kTapsPerPhase>, kOversampling - 1> interpolationWeights()
{
    std::array<std::array<float, kTapsPerPhase>, kOversampling - 1> weights{};
    for (int p = 1; p < kOversampling; ++p) {
        const double fraction = static_cast<double>(p) / kOversampling;
        double total = 0.0;
        for (int j = 0; j < kTapsPerPhase; ++j) {
            // The fraction is 0.25, 0.5 or 0.75, so x is never zero and the division below holds.
            // It runs from fraction + 5 down to fraction - 6, inside the window's half-width of 6.
            const double x = fraction - (j - kTapsPerPhase / 2 + 1); // distance to sample n + j - 5
            const double sinc = std::sin(M_PI * x) / (M_PI * x);
            const double window = 0.5 + 0.5 * std::cos(M_PI * x / (kTapsPerPhase / 2));
            weights[p - 1][j] = static_cast<float>(sinc * window);
            total += sinc * window;
        }
        // Scaling the weights to a sum of 1 lets a constant signal through at its own level.
        for (float& w : weights[p - 1])
            w = static_cast<float>(w / total);
    }
    return weights;
}

} // namespace

std::vector<float> truePeakEnvelope(const float* interleaved, std::size_t frames)
{
    static const auto weights = interpolationWeights();
    std::vector<float> peaks(frames, 0.0f);
    const long long count = static_cast<long long>(frames);
    for (int c = 0; c < 2; ++c) {
        for (long long n = 0; n < count; ++n) {
            float peak = std::fabs(interleaved[2 * n + c]);
            for (const auto& phase : weights) {
                float value = 0.0f;
                for (int j = 0; j < kTapsPerPhase; ++j) {
                    // The taps cover samples n - 5 to n + 6; those beyond either end count as
                    // silence.
                    const long long m = n + j - kTapsPerPhase / 2 + 1;
                    if (m >= 0 && m < count)
                        value += phase[j] * interleaved[2 * m + c];
                }
                peak = std::max(peak, std::fabs(value));
            }
            peaks[n] = std::max(peaks[n], peak);
        }
    }
    return peaks;
}

} // namespace synth
