/*
 * Keeps points sorted by beat as they are appended, which lets at() find the surrounding pair by
 * binary search and interpolate.
 */
#include "Curve.h"

#include "core/Assert.h"

#include <algorithm>

namespace synth {

Curve& Curve::add(double beat, float value)
{
    ASSERT(m_points.empty() || beat >= m_points.back().beat);
    m_points.push_back({beat, value});
    return *this;
}

Curve& Curve::jump(double beat, float value)
{
    // The old value must be read and pinned first, or the line would slope towards the new one.
    add(beat, at(beat));
    return add(beat, value);
}

float Curve::at(double beat) const
{
    if (m_points.empty())
        return 0.0f;
    // Finds the first point strictly later, so b.beat - a.beat below can't be zero, even at a
    // jump.
    const auto after =
        std::upper_bound(m_points.begin(), m_points.end(), beat, [](double b, const Point& p) { return b < p.beat; });
    if (after == m_points.begin())
        return m_points.front().value;
    if (after == m_points.end())
        return m_points.back().value;
    const Point& a = *(after - 1);
    const Point& b = *after;
    const double t = (beat - a.beat) / (b.beat - a.beat);
    return static_cast<float>(a.value + (b.value - a.value) * t);
}

} // namespace synth
