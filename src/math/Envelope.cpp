/*
 * Evaluates a curve given by keys in time order. addKey() keeps that order, which the time lookups
 * rely on. evaluate() first answers times outside the keys or folds them into the key range, then
 * finds the span around the time and interpolates by the type of the span's end key. Hermite-style
 * spans take their slopes from outgoing() and incoming(), which also look at the neighbouring
 * keys; 2-D Bezier spans first search for the curve parameter that matches the time.
 */
#include "math/Envelope.h"

#include "core/Assert.h"

#include <algorithm>
#include <cmath>

namespace {

// Measured in key time; the search ends within this distance or after kBezierTimeSteps halvings.
constexpr double kBezierTimeTolerance = 0.0001;
constexpr int kBezierTimeSteps = 256;
// Below this handle length a 2-D Bezier tangent is scaled instead of divided.
constexpr float kShortHandle = 1e-5f;
// The reciprocal of kShortHandle: shorter handles count as that long, so a zero handle does not
// divide by zero.
constexpr float kShortHandleScale = 100000.f;

// Wraps v into [lo, hi]; n counts the whole ranges v lies after the range (negative before).
// Overflowing ranges and rounding at the ends cannot leave the range.
float range(float v, float lo, float hi, double& n)
{
    n = 0.0;
    double r = double(hi) - double(lo);
    if (r == 0.0)
        return lo;
    double w = double(v) - r * std::floor((double(v) - double(lo)) / r);
    if (!std::isfinite(w))
        return lo;
    // Adding or subtracting a half before trunc() rounds to the nearest whole, so a quotient of
    // 1.9999 still counts as 2. For the range 0 to 10, v = 25 gives w = 5 and n = 2, and v = -5
    // gives w = 5 and n = -1.
    n = -std::trunc((w - double(v)) / r + (w > double(v) ? 0.5 : -0.5));
    return std::clamp(float(w), lo, hi);
}

bool isOdd(double n)
{
    return std::fmod(std::fabs(n), 2.0) == 1.0;
}

// h1 and h2 weigh the start and end values and add up to 1; h3 and h4 weigh the tangents there.
struct HermiteBasis
{
    float h1, h2, h3, h4;
};

// At t = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125.
HermiteBasis hermite(float t)
{
    double t2 = double(t) * t, t3 = t2 * t;
    double h2 = 3.0 * t2 - 2.0 * t3;
    double h4 = t3 - t2;
    return {float(1.0 - h2), float(h2), float(h4 - t2 + t), float(h4)};
}

// Cubic Bezier in one coordinate, from x0 to x3 with controls x1 and x2, rewritten as a polynomial
// in t and computed in doubles.
float bezier(float x0, float x1, float x2, float x3, float t)
{
    double q1 = 3.0 * (double(x1) - x0);
    double q2 = 3.0 * (double(x2) - x1) - q1;
    double q3 = double(x3) - x0 - q1 - q2;
    double tt = t;
    return float(((q3 * tt + q2) * tt + q1) * tt + x0);
}

// Bisection for the curve parameter whose time coordinate is `time`.
float bezierTime(float x0, float x1, float x2, float x3, float time)
{
    float t0 = 0.f, t1 = 1.f;
    for (int step = 0; step < kBezierTimeSteps; ++step) {
        float t = t0 + (t1 - t0) / 2.f;
        float v = bezier(x0, x1, x2, x3, t);
        if (std::fabs(double(time) - v) <= kBezierTimeTolerance)
            return t;
        // Choosing a half this way relies on the curve's time growing with t.
        if (v > time)
            t1 = t;
        else
            t0 = t;
    }
    return t0 + (t1 - t0) / 2.f;
}

// Scales a handle's slope to the whole span, the form hermite() weights expect: value 2 over time
// 1 in a span of 3 gives 6.
float handleTangent(float spanTime, float handleValue, float handleTime)
{
    double tangent = double(spanTime) * handleValue;
    if (std::fabs(handleTime) > kShortHandle)
        return float(tangent / handleTime);
    return float(tangent * kShortHandleScale);
}

} // namespace

bool Envelope::addKey(const EnvelopeKey& key)
{
    ASSERT(EnvelopeKey::isValidSpanType(key.m_spantype), "give the key one of the EnvelopeKey span types");
    // upper_bound places a new key after those with an equal time, so keys sharing a time keep the
    // order they were added in.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.m_time,
                               [](float time, const EnvelopeKey& k) { return time < k.m_time; });
    m_keys.insert(at, key);
    return true;
}

// Changes the value alone; the time, and with it the sort order, stays.
void Envelope::setKeyValue(int index, float value)
{
    ASSERT(index >= 0 && index < int(m_keys.size()), "set the value of a key below getKeyCount()");
    m_keys[size_t(index)].m_value = value;
}

void Envelope::setPreBehavior(int32_t behavior)
{
    ASSERT(isValidBehavior(behavior), "pass one of the envelope behaviours");
    m_preBehavior = behavior;
}

void Envelope::setPostBehavior(int32_t behavior)
{
    ASSERT(isValidBehavior(behavior), "pass one of the envelope behaviours");
    m_postBehavior = behavior;
}

float Envelope::getStartTime() const
{
    ASSERT(!m_keys.empty(), "addKey() before asking an envelope for its times");
    return m_keys.front().m_time;
}

float Envelope::getEndTime() const
{
    ASSERT(!m_keys.empty(), "addKey() before asking an envelope for its times");
    return m_keys.back().m_time;
}

void Envelope::clone(Envelope* env, const Envelope* source)
{
    ASSERT(env != 0, "pass the envelope to copy into");
    // The keys join those env already has, whereas assign() replaces them. env has to be a
    // different envelope, since addKey() inserts into the list it walks.
    for (const EnvelopeKey& key : source->m_keys)
        env->addKey(key);
    env->m_tag = source->m_tag;
    env->m_preBehavior = source->m_preBehavior;
    env->m_postBehavior = source->m_postBehavior;
}

void Envelope::assign(const Envelope& source)
{
    if (&source == this)
        return;
    m_keys = source.m_keys;
    m_tag = source.m_tag;
    m_preBehavior = source.m_preBehavior;
    m_postBehavior = source.m_postBehavior;
}

// Tangent leaving key k0 towards k0 + 1, shaped by k0's span type.
float Envelope::outgoing(size_t k0) const
{
    const EnvelopeKey& a = m_keys[k0];
    const EnvelopeKey& b = m_keys[k0 + 1];
    const EnvelopeKey* p = k0 > 0 ? &m_keys[k0 - 1] : nullptr;
    double d = double(b.m_value) - a.m_value;
    // This span's part of the time between the two neighbours, which fits the tangent to uneven
    // spacing: with keys at 0, 1 and 4, the tangent leaving 1 gets 3/4. The first key has no
    // predecessor and uses 1.
    double share = p ? (double(b.m_time) - a.m_time) / (double(b.m_time) - p->m_time) : 1.0;
    switch (a.m_spantype) {
    case EnvelopeKey::ST_TCB: {
        // With tension, continuity and bias at 0 both factors are 1, and the tangent is share
        // times the rise from the previous key to the next.
        double ta = (1.0 - a.m_tension) * (1.0 + a.m_continuity) * (1.0 + a.m_bias);
        double tb = (1.0 - a.m_tension) * (1.0 - a.m_continuity) * (1.0 - a.m_bias);
        return float(p ? share * (ta * (double(a.m_value) - p->m_value) + tb * d) : tb * d);
    }
    case EnvelopeKey::ST_LINEAR:
        return float(p ? share * (double(a.m_value) - p->m_value + d) : d);
    case EnvelopeKey::ST_HERMITE:
    case EnvelopeKey::ST_BEZIER:
    case EnvelopeKey::ST_CATMULLROM:
        // m_params[1] is the tangent on the leaving side; incoming() reads m_params[0] for the
        // arriving side.
        return float(a.m_params[1] * share);
    case EnvelopeKey::ST_BEZIER2D:
        return handleTangent(b.m_time - a.m_time, a.m_params[3], a.m_params[2]);
    default:
        return 0.f;
    }
}

// Tangent arriving at key k0 + 1 from k0, shaped by the arriving key's span type.
float Envelope::incoming(size_t k0) const
{
    const EnvelopeKey& a = m_keys[k0];
    const EnvelopeKey& b = m_keys[k0 + 1];
    const EnvelopeKey* n = k0 + 2 < m_keys.size() ? &m_keys[k0 + 2] : nullptr;
    double d = double(b.m_value) - a.m_value;
    // Mirror of the share in outgoing(): with keys at 0, 1 and 4, the tangent arriving at 1 gets
    // 1/4.
    double share = n ? (double(b.m_time) - a.m_time) / (double(n->m_time) - a.m_time) : 1.0;
    switch (b.m_spantype) {
    case EnvelopeKey::ST_TCB: {
        // Continuity has the opposite sign to outgoing(), so a nonzero value gives the key
        // different slopes on its two sides.
        double ta = (1.0 - b.m_tension) * (1.0 - b.m_continuity) * (1.0 + b.m_bias);
        double tb = (1.0 - b.m_tension) * (1.0 + b.m_continuity) * (1.0 - b.m_bias);
        return float(n ? share * (tb * (double(n->m_value) - b.m_value) + ta * d) : ta * d);
    }
    case EnvelopeKey::ST_LINEAR:
        return float(n ? share * (double(n->m_value) - b.m_value + d) : d);
    case EnvelopeKey::ST_HERMITE:
    case EnvelopeKey::ST_BEZIER:
    case EnvelopeKey::ST_CATMULLROM:
        return float(b.m_params[0] * share);
    case EnvelopeKey::ST_BEZIER2D:
        return handleTangent(b.m_time - a.m_time, b.m_params[1], b.m_params[0]);
    default:
        return 0.f;
    }
}

float Envelope::bezier2D(size_t k0, float time) const
{
    const EnvelopeKey& a = m_keys[k0];
    const EnvelopeKey& b = m_keys[k0 + 1];
    bool handles = a.m_spantype == EnvelopeKey::ST_BEZIER2D;
    // A start key of another type has no 2-D handle, so one is made a third of the way along the
    // span, using its leaving tangent for the value.
    float x = handles ? a.m_time + a.m_params[2] : a.m_time + (b.m_time - a.m_time) / 3.f;
    float t = bezierTime(a.m_time, x, b.m_time + b.m_params[0], b.m_time, time);
    float y = handles ? a.m_value + a.m_params[3] : a.m_value + a.m_params[1] / 3.f;
    return bezier(a.m_value, y, b.m_params[1] + b.m_value, b.m_value, t);
}

float Envelope::evaluate(float time) const
{
    if (m_keys.empty())
        return 0.f;
    if (m_keys.size() == 1)
        return m_keys[0].m_value;

    const EnvelopeKey& first = m_keys.front();
    const EnvelopeKey& last = m_keys.back();
    size_t lastSpan = m_keys.size() - 2;
    float offset = 0.f;
    double n = 0.0;
    bool before = time < first.m_time;
    if (before || time > last.m_time) {
        switch (before ? m_preBehavior : m_postBehavior) {
        case BEH_RESET:
            return 0.f;
        case BEH_CONSTANT:
            return before ? first.m_value : last.m_value;
        case BEH_REPEAT:
            time = range(time, first.m_time, last.m_time, n);
            break;
        case BEH_OSCILLATE:
            time = range(time, first.m_time, last.m_time, n);
            // Odd passes run backwards: with keys from 0 to 10, time 17 wraps to 7 with n = 1 and
            // is mirrored to 3.
            if (isOdd(n))
                time = std::clamp(first.m_time + last.m_time - time, first.m_time, last.m_time);
            break;
        case BEH_OFFSET:
            time = range(time, first.m_time, last.m_time, n);
            // Each range passed adds the curve's full rise: from 2 to 5 with n = 2, the offset is
            // 6.
            offset = float(n * (double(last.m_value) - first.m_value));
            break;
        case BEH_LINEAR:
            // Tangents are per span, so dividing by the span's length gives the slope per unit of
            // time to extend from the end key.
            if (before)
                return float(outgoing(0) / (double(m_keys[1].m_time) - first.m_time) * (double(time) - first.m_time) +
                             first.m_value);
            return float(incoming(lastSpan) / (double(last.m_time) - m_keys[lastSpan].m_time) *
                             (double(time) - last.m_time) +
                         last.m_value);
        }
        ASSERT(time >= first.m_time && time <= last.m_time,
               "a behaviour outside the keys must bring the time inside them");
    }

    // k0 is the last key before `time`, or the first key; equal times resolve to the earliest key.
    auto after = std::lower_bound(m_keys.begin(), m_keys.end(), time,
                                  [](const EnvelopeKey& k, float t) { return k.m_time < t; });
    size_t k0 = after == m_keys.begin() ? 0 : size_t(after - m_keys.begin()) - 1;
    if (k0 > lastSpan)
        return m_keys[k0].m_value + offset;
    const EnvelopeKey& a = m_keys[k0];
    const EnvelopeKey& b = m_keys[k0 + 1];
    // An exact hit returns the stored value. For a time within the keys, passing both checks means
    // it lies strictly between a and b, so the division below has a nonzero length.
    if (time == a.m_time)
        return a.m_value + offset;
    if (time == b.m_time)
        return b.m_value + offset;

    float t = (time - a.m_time) / (b.m_time - a.m_time);
    // The end key b picks the interpolation; a's own type matters only for its leaving tangent or
    // handle.
    switch (b.m_spantype) {
    case EnvelopeKey::ST_TCB:
    case EnvelopeKey::ST_HERMITE:
    case EnvelopeKey::ST_BEZIER:
    case EnvelopeKey::ST_CATMULLROM: {
        HermiteBasis h = hermite(t);
        double value = double(h.h1) * a.m_value + double(h.h2) * b.m_value + double(h.h3) * outgoing(k0) +
                       double(h.h4) * incoming(k0);
        return float(value) + offset;
    }
    case EnvelopeKey::ST_LINEAR:
        return a.m_value + t * (b.m_value - a.m_value) + offset;
    case EnvelopeKey::ST_BEZIER2D:
        return bezier2D(k0, time) + offset;
    default: // ST_STEPPED
        // A step holds a's value up to b's time, where the check above already returns b's.
        return a.m_value + offset;
    }
}
