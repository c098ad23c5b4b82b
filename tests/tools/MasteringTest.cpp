#include "Limiter.h"
#include "LoudnessMeter.h"
#include "Mastering.h"
#include "TruePeak.h"
#include "Timing.h"

#include "math/XorShiftRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synth;

namespace {

std::vector<float> stereoSine(float decibels, double hertz, double seconds)
{
    const std::size_t frames = static_cast<std::size_t>(seconds * kSampleRate);
    std::vector<float> samples(2 * frames);
    const float amplitude = decibelsToGain(decibels);
    for (std::size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            amplitude * static_cast<float>(std::sin(2.0 * M_PI * hertz * i / kSampleRate));
    return samples;
}

} // namespace

TEST(LoudnessMeter, MeasuresReferenceTonesAndGatesSilence)
{
    // A 1 kHz tone at -20 dBFS in both channels reads -20 LUFS (the weighting is neutral there).
    const std::vector<float> tone = stereoSine(-20.0f, 1000.0, 5.0);
    EXPECT_NEAR(LoudnessMeter::integrated(tone.data(), tone.size() / 2), -20.0, 0.1);
    EXPECT_NEAR(LoudnessMeter::integrated(tone.data(), tone.size() / 2, decibelsToGain(6.0f)), -14.0, 0.1);
    // Silence after the tone is gated out rather than averaged in (that would read -24.8); only the
    // blocks that straddle the tone's end pull it down a little.
    std::vector<float> withGap = tone;
    withGap.resize(tone.size() * 3, 0.0f);
    EXPECT_NEAR(LoudnessMeter::integrated(withGap.data(), withGap.size() / 2), -20.0, 0.2);
    const std::vector<float> silence(2 * kSampleRate, 0.0f);
    EXPECT_LE(LoudnessMeter::integrated(silence.data(), silence.size() / 2), -70.0);
}

// A sine near a quarter of the rate, sampled off its crests, peaks between samples: the envelope
// must find the true crest, not the lower sample values.
TEST(TruePeak, FindsCrestsBetweenSamples)
{
    const std::size_t frames = 4410;
    std::vector<float> samples(2 * frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * 11025.0 * i / kSampleRate + M_PI / 4.0));
    float samplePeak = 0.0f;
    for (float s : samples)
        samplePeak = std::max(samplePeak, std::fabs(s));
    const std::vector<float> envelope = truePeakEnvelope(samples.data(), frames);
    const float truePeak = *std::max_element(envelope.begin() + 100, envelope.end() - 100);
    EXPECT_NEAR(samplePeak, 0.354f, 0.01f);
    EXPECT_NEAR(truePeak, 0.5f, 0.02f);
}

TEST(Limiter, NothingPassesTheCeilingAndQuietPassagesAreUntouched)
{
    const float ceiling = decibelsToGain(-1.5f);
    const Limiter limiter(ceiling, 0.003f, 0.15f);
    XorShiftRandom random(7);
    struct Case
    {
        const char* name;
        std::vector<float> peaks;
        float gain;
    };
    std::vector<float> impulse(20000, 0.01f);
    impulse[10000] = 4.0f;
    std::vector<float> bursts(40000);
    for (std::size_t i = 0; i < bursts.size(); ++i)
        bursts[i] = (i / 3000) % 2 ? 2.0f * random.uniform() : 0.1f * random.uniform();
    const Case cases[] = {
        {"impulse", impulse, 1.0f},
        {"random bursts", bursts, 1.0f},
        {"quiet signal pushed hot", std::vector<float>(5000, 0.25f), 8.0f},
        {"quiet", std::vector<float>(5000, 0.5f), 1.0f},
    };
    for (const Case& c : cases) {
        const std::vector<float> gains = limiter.gains(c.peaks, c.gain);
        ASSERT_EQ(gains.size(), c.peaks.size());
        for (std::size_t i = 0; i < gains.size(); ++i) {
            ASSERT_LE(c.peaks[i] * c.gain * gains[i], ceiling * 1.0001f) << c.name << " at " << i;
            ASSERT_LE(gains[i], 1.0f) << c.name;
        }
    }
    const std::vector<float> quiet = limiter.gains(std::vector<float>(5000, 0.5f), 1.0f);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](float g) { return g == 1.0f; }));
    // The gain falls ahead of the impulse instead of jumping at it.
    const std::vector<float> around = limiter.gains(impulse, 1.0f);
    EXPECT_LT(around[9950], 1.0f);
    EXPECT_GT(around[9950], around[10000]);
    EXPECT_EQ(around[9800], 1.0f) << "the gain falls no earlier than the look-ahead";
}

TEST(Mastering, ReachesTargetLoudnessUnderTheCeilingWithoutDc)
{
    // A loud, peaky programme with an offset: noise bursts over a sine, all shifted by +0.1.
    std::vector<float> samples = stereoSine(-6.0f, 220.0, 20.0);
    XorShiftRandom random(3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] += 0.1f + ((i / 20000) % 4 == 0 ? 0.9f * random.bipolar() : 0.0f);
    const MasteringSettings settings;
    const MasteringReport report = master(samples, settings);
    const std::size_t frames = samples.size() / 2;
    EXPECT_NEAR(LoudnessMeter::integrated(samples.data(), frames), settings.targetLoudness, 0.1);
    EXPECT_NEAR(report.loudness, settings.targetLoudness, 0.1);
    const std::vector<float> peaks = truePeakEnvelope(samples.data(), frames);
    const float peak = *std::max_element(peaks.begin(), peaks.end());
    EXPECT_LE(20.0f * std::log10(peak), settings.ceiling + 0.05f);
    double mean = 0.0;
    for (std::size_t i = kSampleRate * 2; i < samples.size(); i += 2)
        mean += samples[i];
    EXPECT_NEAR(mean / (frames - kSampleRate), 0.0, 1e-3) << "DC left in";
}
