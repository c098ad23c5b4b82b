#pragma once

#include <functional>

// Bounds how fast a brightness curve over beats may rise and fall, so that a jump becomes a
// quick ramp. The limited value at a beat is found from the curve over a fixed window of beats
// before it, sampled on a grid fixed in beats: it depends on the beat alone, never on the frames
// drawn before, so any frame can be drawn first and a capture at any rate sees the same curve.
//
// The result is the highest curve under the original that rises at most `rise` per beat, then
// the lowest curve over that which falls at most `fall` per beat: a peak is reached later and
// lower and let down no faster than `fall`; a curve slower than both is left as it is.
class FlashLimiter
{
public:
    using Curve = std::function<float(float beat)>;

    // Rates in units of the curve per beat; `range` is the largest difference between any two
    // values of the curves limited, which sets how far back the window must reach.
    FlashLimiter(float rise, float fall, float range);

    float limit(const Curve& curve, float beat) const;

    float rise() const { return m_rise; }
    float fall() const { return m_fall; }
    // The sampling step, in beats.
    static constexpr float STEP = 1.0f / 32.0f;

private:
    float m_rise;
    float m_fall;
    int m_riseSamples;
    int m_fallSamples;
};
