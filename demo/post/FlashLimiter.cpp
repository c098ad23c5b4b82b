#include "post/FlashLimiter.h"

#include "core/Assert.h"

#include <algorithm>
#include <cmath>

FlashLimiter::FlashLimiter(float rise, float fall, float range) : m_rise(rise), m_fall(fall)
{
    ASSERT(rise > 0.0f && fall > 0.0f && range >= 0.0f);
    // A rise from the lowest value to the highest takes range / rise beats: any sample further
    // back can no longer hold the limited curve down (and likewise for the fall).
    m_riseSamples = int(std::ceil(range / rise / STEP)) + 1;
    m_fallSamples = int(std::ceil(range / fall / STEP)) + 1;
}

float FlashLimiter::limit(const Curve& curve, float beat) const
{
    // A slew limiter run over the samples of a fixed window before the beat, on a grid of whole
    // steps: the window is long enough that where it starts no longer matters, so the result
    // is the same whatever frame came before. Rises first, then falls, each no faster than its
    // rate from one sample to the next.
    const double cell = std::floor(double(beat) / STEP);
    const int count = m_riseSamples + m_fallSamples + 2;
    const double first = cell + 2.0 - count;
    float risen = 0.0f, fallen = 0.0f, previous = 0.0f;
    for (int k = 0; k < count; ++k) {
        const float x = curve(float((first + k) * STEP));
        risen = k == 0 ? x : std::min(x, risen + m_rise * STEP);
        if (k >= m_riseSamples) {
            previous = fallen;
            fallen = k == m_riseSamples ? risen : std::max(risen, fallen - m_fall * STEP);
        }
    }
    // Between the grid's last two samples, on the straight line: no steeper than either rate.
    const float t = float(double(beat) / STEP - cell);
    return previous + (fallen - previous) * t;
}
