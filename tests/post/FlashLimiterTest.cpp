// The limit on how fast the picture's brightness may change when flashes are reduced: a
// function of the beat alone, bounded per beat whatever the curve does.
#include "post/BlitEngine.h"
#include "post/FlashLimiter.h"

#include "math/Envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBeatsPerFrame30 = 160.0f / (60.0f * 30.0f);

RefPtr<Envelope> linearEnvelope(std::initializer_list<std::pair<float, float>> keys)
{
    RefPtr<Envelope> envelope = new Envelope();
    for (const auto& [time, value] : keys) {
        EnvelopeKey key;
        key.m_time = time;
        key.m_value = value;
        key.m_spantype = EnvelopeKey::ST_LINEAR;
        envelope->addKey(key);
    }
    return envelope;
}

// The largest change between frames `step` beats apart over [from, to), per beat.
float steepest(const std::function<float(float)>& curve, float from, float to, float step)
{
    float most = 0.0f;
    for (float b = from; b + step < to; b += step)
        most = std::max(most, std::fabs(curve(b + step) - curve(b)) / step);
    return most;
}

} // namespace

TEST(FlashLimiter, ASuddenStepBecomesARampAtTheRate)
{
    const FlashLimiter limiter(0.5f, 0.5f, 4.0f);
    struct Case
    {
        const char* what;
        FlashLimiter::Curve curve;
        float at;
        float expected;
    };
    const auto up = [](float b) { return b < 10.0f ? 1.0f : 3.0f; };
    const auto down = [](float b) { return b < 10.0f ? 3.0f : 1.0f; };
    // The blast's shape: up by 2 in a tenth of a beat, down to 1.4 over two beats.
    const auto spike = [](float b) {
        return b < 9.9f ? 1.0f : b < 10.0f ? 1.0f + 20.0f * (b - 9.9f) : b < 12.0f ? 3.0f - 0.8f * (b - 10.0f) : 1.4f;
    };
    const Case cases[] = {
        {"before a step up", up, 9.9f, 1.0f},
        {"a beat into a step up", up, 11.0f, 1.5f},
        {"when the ramp meets the step", up, 14.0f, 3.0f},
        {"long after a step up", up, 30.0f, 3.0f},
        {"a beat into a step down", down, 11.0f, 2.5f},
        {"when the fall meets the step down", down, 14.0f, 1.0f},
        // The ramp from 9.9 meets the falling line at 1 + 0.5 (b - 9.9) = 3 - 0.8 (b - 10).
        {"the spike's peak, later and lower", spike, 11.5f, 1.8f},
        {"on the spike's own beat", spike, 10.0f, 1.05f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(limiter.limit(c.curve, c.at), c.expected, 0.02f) << c.what;

    // Frame after frame at 30 and at 60 frames a second, and at beats off the sampling grid,
    // no change is faster than the rate.
    for (const FlashLimiter::Curve& curve :
         {FlashLimiter::Curve(up), FlashLimiter::Curve(down), FlashLimiter::Curve(spike)}) {
        const auto limited = [&](float b) { return limiter.limit(curve, b); };
        EXPECT_LE(steepest(limited, 5.0f, 25.0f, kBeatsPerFrame30), 0.5f + 1e-3f);
        EXPECT_LE(steepest(limited, 5.0f, 25.0f, kBeatsPerFrame30 / 2.0f), 0.5f + 1e-3f);
        EXPECT_LE(steepest(limited, 5.0137f, 25.0f, 0.0173f), 0.5f + 1e-3f);
    }
}

TEST(FlashLimiter, CurvesSlowerThanTheRateAreLeftAlone)
{
    const FlashLimiter limiter(0.5f, 0.5f, 4.0f);
    // A part's fade: in from black over a bar, out over the last.
    const auto fade = [](float b) { return std::clamp(std::min(b / 4.0f, (192.0f - b) / 4.0f), 0.0f, 1.0f); };
    for (float b = -2.0f; b < 194.0f; b += 0.37f)
        EXPECT_NEAR(limiter.limit(fade, b), fade(b), 1e-5f) << "beat " << b;
}

TEST(FlashLimiter, ReducedFlashingLimitsTheCompositeExposure)
{
    // The blast's gain and gamma curves.
    const RefPtr<Envelope> gain = linearEnvelope({{528, 0}, {532, 1}, {575.9f, 1}, {576, 3}, {578, 1.4f}, {584, 1}});
    const RefPtr<Envelope> gamma = linearEnvelope({{528, 1}, {576, 1}, {577, 1.5f}, {600, 1}});
    const auto exposure = [&](float b) { return BlitEngine::exposure(b, *gamma, *gain); };

    BlitEngine::setReduceFlashing(false);
    EXPECT_FLOAT_EQ(exposure(576.0f), 3.0f);
    EXPECT_GT(steepest(exposure, 570.0f, 590.0f, kBeatsPerFrame30), 10.0f) << "the white-out as made";

    BlitEngine::setReduceFlashing(true);
    EXPECT_LE(steepest(exposure, 570.0f, 590.0f, kBeatsPerFrame30), BlitEngine::EXPOSURE_RATE + 1e-3f);
    EXPECT_LT(exposure(576.0f), 1.1f);
    float peak = 0.0f;
    for (float b = 570.0f; b < 590.0f; b += kBeatsPerFrame30)
        peak = std::max(peak, exposure(b));
    EXPECT_GT(peak, 1.5f) << "the blast still brightens the picture";
    EXPECT_LT(peak, 2.5f);
    // The fade-in at the part's start is slower than the rate: as made.
    EXPECT_NEAR(exposure(530.0f), 0.5f, 1e-4f);
    BlitEngine::setReduceFlashing(false);
}
