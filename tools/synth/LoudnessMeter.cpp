/*
 * Measures the loudness of a stereo programme as one figure in LUFS. Each channel runs through a
 * shelf and a high-pass, the squares of both channels add up into 100 ms hops, and four
 * neighbouring hops make one overlapping block. Two rounds of gating then average only the blocks
 * loud enough to count. Filters and sums are local, so calls share no state.
 */
#include "LoudnessMeter.h"

#include "Biquad.h"
#include "Timing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace synth {

namespace {

constexpr std::size_t kHop = kSampleRate / 10; // 100 ms
constexpr int kHopsPerBlock = 4;               // 400 ms blocks
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

// The two stages of the K-weighting, computed for the sample rate from their analogue prototypes.
Biquad highShelf()
{
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(M_PI * f0 / kSampleRate);
    const double vh = std::pow(10.0, gain / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return Biquad::fromCoefficients((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                                    (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                                    (1.0 - k / q + k * k) / a0);
}

Biquad revisedLowFrequencyHighPass()
{
    // The numerator stays 1, -2, 1 and is not divided by a0, which leaves the pass band about 0.05
    // dB above unity at 44.1 kHz. Its sum of 0 removes DC completely.
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(M_PI * f0 / kSampleRate);
    const double a0 = 1.0 + k / q + k * k;
    return Biquad::fromCoefficients(1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0);
}

double energyToLoudness(double meanSquare)
{
    // The floor keeps digital silence finite: a mean square of 0 gives about -200.7.
    return -0.691 + 10.0 * std::log10(std::max(meanSquare, 1e-20));
}

} // namespace

double LoudnessMeter::integrated(const float* interleaved, std::size_t frames, float gain)
{
    std::array<Biquad, 2> shelf = {highShelf(), highShelf()};
    std::array<Biquad, 2> highPass = {revisedLowFrequencyHighPass(), revisedLowFrequencyHighPass()};
    std::vector<double> hops;
    double sum = 0.0;
    std::size_t inHop = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double weighted = highPass[c].process(shelf[c].process(interleaved[2 * i + c] * gain));
            sum += weighted * weighted;
        }
        if (++inHop == kHop) {
            hops.push_back(sum);
            sum = 0.0;
            inHop = 0;
        }
    }
    std::vector<double> blocks;
    // Ten hops give seven blocks, h from 0 to 6. Adding on the left avoids an unsigned wrap with
    // fewer than four hops; a trailing partial hop is left out.
    for (std::size_t h = 0; h + kHopsPerBlock <= hops.size(); ++h) {
        double energy = 0.0;
        for (int j = 0; j < kHopsPerBlock; ++j)
            energy += hops[h + j];
        blocks.push_back(energy / (kHop * kHopsPerBlock));
    }
    auto gatedMean = [&blocks](double threshold) {
        double total = 0.0;
        std::size_t count = 0;
        for (double block : blocks)
            if (energyToLoudness(block) > threshold) {
                total += block;
                ++count;
            }
        return count ? total / count : 0.0;
    };
    const double absolute = gatedMean(kAbsoluteGate);
    if (absolute <= 0.0)
        return energyToLoudness(0.0);
    // The gate averages energies, not decibels. A first mean of -14 LUFS puts the second gate at
    // -24; one of -65 would put it at -75, so -70 stays in force.
    return energyToLoudness(gatedMean(std::max(kAbsoluteGate, energyToLoudness(absolute) + kRelativeGate)));
}

} // namespace synth
