/*
 * Brings a finished stereo mix to a target loudness while holding its peaks under a ceiling. After
 * the DC filter the peak envelope is measured once; each pass then derives limiter gains for a
 * trial input gain, renders the result and measures it. The filtered mix stays untouched until the
 * last result is swapped in, so passes do not compound.
 */
#include "Mastering.h"

#include "Biquad.h"
#include "Limiter.h"
#include "LoudnessMeter.h"
#include "TruePeak.h"
#include "Timing.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr int kMaxPasses = 6;
constexpr float kTolerance = 0.05f; // LU

void removeDc(std::vector<float>& interleaved, float cutoff)
{
    for (int c = 0; c < 2; ++c) {
        // Two sections: a fourth-order slope clears sub-sonic drift without touching the kick.
        Biquad first = Biquad::highPass(cutoff, 0.5412);
        // 0.5412 and 1.3066 are the section Qs of a fourth-order Butterworth filter; the two
        // belong together and cannot be tuned separately.
        Biquad second = Biquad::highPass(cutoff, 1.3066);
        for (std::size_t i = c; i < interleaved.size(); i += 2)
            interleaved[i] = static_cast<float>(second.process(first.process(interleaved[i])));
    }
}

void applyGains(const std::vector<float>& input, float inputGain, const std::vector<float>& gains,
                std::vector<float>& output)
{
    output.resize(input.size());
    for (std::size_t i = 0; i < gains.size(); ++i) {
        output[2 * i] = input[2 * i] * inputGain * gains[i];
        output[2 * i + 1] = input[2 * i + 1] * inputGain * gains[i];
    }
}

} // namespace

MasteringReport master(std::vector<float>& interleaved, const MasteringSettings& settings)
{
    MasteringReport report;
    const std::size_t frames = interleaved.size() / 2;
    if (frames == 0)
        return report;
    removeDc(interleaved, settings.dcCutoff);

    // The peaks scale with the input gain, so they are found once; only the limiter's gains and
    // the loudness are computed again while the gain settles.
    const std::vector<float> peaks = truePeakEnvelope(interleaved.data(), frames);
    const Limiter limiter(decibelsToGain(settings.ceiling), settings.lookahead, settings.release);
    float gainDb = settings.targetLoudness - static_cast<float>(LoudnessMeter::integrated(interleaved.data(), frames));
    std::vector<float> output;
    std::vector<float> gains;
    // If no pass lands within the tolerance, the last one is kept, so report.loudness tells
    // whether the target was met, not report.passes.
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        gains = limiter.gains(peaks, decibelsToGain(gainDb));
        applyGains(interleaved, decibelsToGain(gainDb), gains, output);
        const float loudness = static_cast<float>(LoudnessMeter::integrated(output.data(), frames));
        report.passes = pass;
        report.loudness = loudness;
        report.gain = gainDb;
        if (std::fabs(loudness - settings.targetLoudness) < kTolerance)
            break;
        // The limiter takes back part of the added gain, hence the loop: with a target of -14, a
        // mix at -20 starts at +6 dB, and if limiting leaves it at -14.6 the next pass tries +6.6.
        gainDb += settings.targetLoudness - loudness;
    }
    float deepest = 1.0f;
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        deepest = std::min(deepest, gains[i]);
        // report.gain is the gain the kept output was made with; after a last pass that missed,
        // gainDb has already moved on to a value that was not rendered.
        peak = std::max(peak, peaks[i] * decibelsToGain(report.gain) * gains[i]);
    }
    report.deepestLimiting = 20.0f * std::log10(deepest);
    report.truePeak = 20.0f * std::log10(std::max(peak, 1e-9f));
    interleaved.swap(output);
    return report;
}

} // namespace synth
