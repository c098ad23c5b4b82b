/*
 * Checks Envelope, a curve through keys in time, against values worked out by hand. Tables of
 * cases are built into envelopes and evaluated at one time each, first inside the keys for the
 * span types, then outside them for the behaviours before the first and after the last key. The
 * remaining tests cover few or equal-time keys, cloning, changing values in place, and times so
 * extreme that float arithmetic overflows.
 */
#include "EnvelopeTestKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using K = EnvelopeKey;

// One row of a table: the keys, the behaviour before and after them, the time to evaluate and the
// value expected there. Rows that give no tolerance get 1e-5.
struct Case
{
    const char* name;
    std::vector<EnvelopeKey> keys;
    int32_t pre;
    int32_t post;
    float time;
    float expected;
    float tolerance = 1e-5f;
};

RefPtr<Envelope> build(const Case& c)
{
    RefPtr<Envelope> e = new Envelope();
    for (const EnvelopeKey& k : c.keys)
        e->addKey(k);
    e->setPreBehavior(c.pre);
    e->setPostBehavior(c.post);
    return e;
}

constexpr int32_t C = Envelope::BEH_CONSTANT;

// Piecewise linear 2 -> 6 -> 4 over beats 0, 2, 4: f(t) = 2 + 2t, then 6 - (t - 2).
const std::vector<EnvelopeKey> kZigzag = {makeKey(0, 2, K::ST_LINEAR), makeKey(2, 6, K::ST_LINEAR),
                                          makeKey(4, 4, K::ST_LINEAR)};
// The line f(t) = 2t from beat 0 to 4. It rises by 8 over its length, which is what the offset
// behaviour adds for each repetition.
const std::vector<EnvelopeKey> kRamp = {makeKey(0, 0, K::ST_LINEAR), makeKey(4, 8, K::ST_LINEAR)};
// Tangents in these spans are worked out by hand from the Kochanek-Bartels and Hermite formulas;
// at a span midpoint the Hermite basis is (0.5, 0.5, 0.125, -0.125).
const std::vector<EnvelopeKey> kTcb = {makeKey(0, 0, K::ST_TCB), makeKey(2, 4, K::ST_TCB, 0.5f),
                                       makeKey(6, 2, K::ST_TCB)};

} // namespace

TEST(Envelope, EvaluatesEachSpanTypeAsComputedByHand)
{
    // After time, value and span type, makeKey takes tension, continuity and bias, then four
    // parameters. For Hermite keys the first of these is the arriving tangent and the second the
    // leaving one. For 2-D Bezier keys they are two handles, arriving and leaving, each a time and
    // a value relative to the key. The later key's type shapes the span: a stepped key at 2 holds
    // the value from 0 until time 2 is reached.
    const Case cases[] = {
        {"linear", {makeKey(0, 2, K::ST_LINEAR), makeKey(4, 10, K::ST_LINEAR)}, C, C, 1, 4},
        // out = 4 (no previous key), in = (2/6)(0.5 * -2 + 0.5 * 4) = 1/3: 2 + 0.125 (4 - 1/3).
        {"TCB with tension, first span", kTcb, C, C, 1, 2.4583333f},
        // Quarter point, basis (0.84375, 0.15625, 0.140625, -0.046875).
        {"TCB quarter point", kTcb, C, C, 0.5f, 1.171875f},
        // out = (4/6)(0.5 * 4 + 0.5 * -2) = 2/3, in = -2 (no next key): 3 + 0.125 (2/3 + 2).
        {"TCB with tension, second span", kTcb, C, C, 4, 3.3333333f},
        // out = (1)(0.5)(0.5) 4 = 1, in = (1)(1.5)(1.5) 4 = 9: 2 + 0.125 (1 - 9).
        {"TCB continuity and bias",
         {makeKey(0, 0, K::ST_TCB, 0, 0.5f, 0.5f), makeKey(2, 4, K::ST_TCB, 0, -0.5f, 0.5f)}, C, C, 1, 1.f},
        // out = 1, in = 3: 2 + 0.125 (1 - 3).
        {"Hermite", {makeKey(0, 0, K::ST_HERMITE, 0, 0, 0, 0, 1), makeKey(2, 4, K::ST_HERMITE, 0, 0, 0, 3)}, C, C, 1,
         1.75f},
        {"Bezier like Hermite", {makeKey(0, 0, K::ST_BEZIER, 0, 0, 0, 0, 1), makeKey(2, 4, K::ST_BEZIER, 0, 0, 0, 3)},
         C, C, 1, 1.75f},
        {"Catmull-Rom like Hermite",
         {makeKey(0, 0, K::ST_CATMULLROM, 0, 0, 0, 0, 1), makeKey(2, 4, K::ST_CATMULLROM, 0, 0, 0, 3)}, C, C, 1,
         1.75f},
        // The leaving tangent follows the first key's shape (linear: 4), the arriving one the second's (3).
        {"linear key into Hermite", {makeKey(0, 0, K::ST_LINEAR), makeKey(2, 4, K::ST_HERMITE, 0, 0, 0, 3)}, C, C, 1,
         2.125f},
        // Neighbours scale explicit tangents: in = 3 (2/6) = 1, so 2 + 0.125 (1 - 1).
        {"Hermite scaled by next key",
         {makeKey(0, 0, K::ST_HERMITE, 0, 0, 0, 0, 1), makeKey(2, 4, K::ST_HERMITE, 0, 0, 0, 3, 2),
          makeKey(6, 2, K::ST_HERMITE, 0, 0, 0, -1)},
         C, C, 1, 2.f},
        // out = 2 (4/6), in = -1: 3 + 0.125 (4/3 + 1).
        {"Hermite scaled by previous key",
         {makeKey(0, 0, K::ST_HERMITE, 0, 0, 0, 0, 1), makeKey(2, 4, K::ST_HERMITE, 0, 0, 0, 3, 2),
          makeKey(6, 2, K::ST_HERMITE, 0, 0, 0, -1)},
         C, C, 4, 3.2916667f},
        {"stepped holds the earlier value", {makeKey(0, 1, K::ST_LINEAR), makeKey(2, 5, K::ST_STEPPED)}, C, C, 1.999f,
         1.f},
        {"stepped switches at its key", {makeKey(0, 1, K::ST_LINEAR), makeKey(2, 5, K::ST_STEPPED)}, C, C, 2, 5.f},
        // Time handles at 1 and 2 of a 3-beat span make the curve parameter time / 3; values
        // 0, 0, 3, 3 give -6 t^3 + 9 t^2.
        {"2-D Bezier midpoint",
         {makeKey(0, 0, K::ST_BEZIER2D, 0, 0, 0, 0, 0, 1, 0), makeKey(3, 3, K::ST_BEZIER2D, 0, 0, 0, -1, 0)}, C, C,
         1.5f, 1.5f, 1e-3f},
        {"2-D Bezier third",
         {makeKey(0, 0, K::ST_BEZIER2D, 0, 0, 0, 0, 0, 1, 0), makeKey(3, 3, K::ST_BEZIER2D, 0, 0, 0, -1, 0)}, C, C, 1,
         0.7777778f, 1e-3f},
        // Value handle 1 on the first key: control values 0, 1, 3, 3 give 1.875 at t = 0.5.
        {"2-D Bezier value handle",
         {makeKey(0, 0, K::ST_BEZIER2D, 0, 0, 0, 0, 0, 1, 1), makeKey(3, 3, K::ST_BEZIER2D, 0, 0, 0, -1, 0)}, C, C,
         1.5f, 1.875f, 1e-3f},
        // A first key without handles puts them a third along: time 0 + 1, value 0 + 3 / 3.
        {"2-D Bezier after a plain key",
         {makeKey(0, 0, K::ST_LINEAR, 0, 0, 0, 0, 3), makeKey(3, 3, K::ST_BEZIER2D, 0, 0, 0, -1, 0)}, C, C, 1.5f,
         1.875f, 1e-3f},
        // A handle of zero length scales its tangent by 100000: out = 1 * 0.001 * 100000 = 100.
        {"2-D Bezier tangent with zero handle time",
         {makeKey(0, 0, K::ST_BEZIER2D, 0, 0, 0, 0, 0, 0, 0.001f), makeKey(1, 1, K::ST_HERMITE)}, C, C, 0.5f, 13.f,
         1e-3f},
        {"2-D Bezier tangent with a handle time",
         {makeKey(0, 0, K::ST_BEZIER2D, 0, 0, 0, 0, 0, 0.5f, 0.001f), makeKey(1, 1, K::ST_HERMITE)}, C, C, 0.5f,
         0.50025f},
        {"exactly at an inner TCB key", kTcb, C, C, 2, 4.f, 0.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, build(c)->evaluate(c.time), c.tolerance) << c.name << " at " << c.time;
}

TEST(Envelope, BehavioursOutsideTheKeys)
{
    using E = Envelope;
    // The ramp and the zigzag both last 4 beats. For the ramp, time 6 is 2 beats into the first
    // repetition: repeat reads f(2) = 4, offset adds the rise of 8 and gives 12, and oscillate
    // mirrors to 4 - 2 = 2, which is 4 again. Oscillate runs backwards in odd repetitions and
    // forwards in even ones, so on the zigzag time 7 mirrors from 3 to 1 while time 9 reads f(1)
    // directly. Reset gives 0 whatever the keys hold.
    const Case cases[] = {
        {"ramp inside", kRamp, C, C, 1, 2},
        {"ramp pre constant", kRamp, E::BEH_CONSTANT, C, -1, 0},
        {"ramp pre linear", kRamp, E::BEH_LINEAR, C, -1, -2},
        {"ramp post repeat", kRamp, C, E::BEH_REPEAT, 6, 4},
        {"ramp post offset", kRamp, C, E::BEH_OFFSET, 6, 12},
        {"ramp post oscillate", kRamp, C, E::BEH_OSCILLATE, 6, 4},
        // Keys at 2 and 6: time 1 wraps to 5 in the repetition before (n = -1) and mirrors to 3.
        {"pre oscillate mirrors", {makeKey(2, 0, K::ST_LINEAR), makeKey(6, 8, K::ST_LINEAR)}, E::BEH_OSCILLATE, C, 1,
         2},
        {"pre reset", kZigzag, E::BEH_RESET, C, -3, 0},
        {"pre constant", kZigzag, E::BEH_CONSTANT, C, -3, 2},
        {"pre repeat", kZigzag, E::BEH_REPEAT, C, -3, 4},       // f(1)
        {"pre oscillate", kZigzag, E::BEH_OSCILLATE, C, -3, 5}, // f(3)
        {"pre offset", kZigzag, E::BEH_OFFSET, C, -3, 2},       // f(1) - (4 - 2)
        {"pre linear", kZigzag, E::BEH_LINEAR, C, -3, -4},      // 2 + 2 * -3
        {"post reset", kZigzag, C, E::BEH_RESET, 7, 0},
        {"post constant", kZigzag, C, E::BEH_CONSTANT, 7, 4},
        {"post repeat", kZigzag, C, E::BEH_REPEAT, 7, 5},       // f(3)
        {"post oscillate", kZigzag, C, E::BEH_OSCILLATE, 7, 4}, // f(1), mirrored
        {"post offset", kZigzag, C, E::BEH_OFFSET, 7, 7},       // f(3) + 2
        {"post linear", kZigzag, C, E::BEH_LINEAR, 7, 1},       // 4 - 1 * 3
        {"post oscillate, even repetition", kZigzag, C, E::BEH_OSCILLATE, 9, 4}, // f(1)
        {"post offset, two repetitions", kZigzag, C, E::BEH_OFFSET, 9, 8},       // f(1) + 4
        {"post repeat far away", kZigzag, C, E::BEH_REPEAT, 4001, 4},            // f(1)
        {"offset exactly at a wrapped key", kZigzag, C, E::BEH_OFFSET, 6, 8},    // f(2) + 2
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, build(c)->evaluate(c.time), c.tolerance) << c.name << " at " << c.time;
}

TEST(Envelope, EmptyAndSingleKeyEnvelopes)
{
    Envelope empty;
    EXPECT_EQ(0.f, empty.evaluate(3.f));
    // With a single key the behaviours have no effect. Reset would give 0 at time -5 and linear
    // has no second key to take a slope from, yet the key's value 7 is expected at all three
    // times.
    RefPtr<Envelope> one = makeEnvelope({makeKey(2, 7, K::ST_TCB)}, Envelope::BEH_RESET, Envelope::BEH_LINEAR);
    for (float t : {-5.f, 2.f, 100.f})
        EXPECT_EQ(7.f, one->evaluate(t)) << t;
    EXPECT_EQ(2.f, one->getStartTime());
    EXPECT_EQ(2.f, one->getEndTime());
}

TEST(Envelope, KeysAtEqualTimesKeepTheirInsertionOrder)
{
    // The keys are added out of order and end up sorted by time, with 9 before 5 at beat 2. The
    // span from 0 therefore runs from 0 to 9, giving 4.5 at its middle, and the span to 4 runs
    // from 5 to 1, giving 3 at beat 3.
    RefPtr<Envelope> e = makeEnvelope({makeKey(4, 1, K::ST_LINEAR), makeKey(2, 9, K::ST_LINEAR),
                                       makeKey(0, 0, K::ST_LINEAR), makeKey(2, 5, K::ST_LINEAR)});
    ASSERT_EQ(4, e->getKeyCount());
    const float order[] = {0, 9, 5, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(order[i], e->getKey(i).m_value) << "key " << i;
    // At the shared time the earlier-added key ends the span from 0; the later one starts the next span.
    EXPECT_EQ(9.f, e->evaluate(2.f));
    EXPECT_FLOAT_EQ(4.5f, e->evaluate(1.f));
    EXPECT_FLOAT_EQ(3.f, e->evaluate(3.f));
}

TEST(Envelope, CloneCopiesKeysTagAndBehaviours)
{
    // The parameters of the first key are nearly all different, so a field that was left out or
    // swapped while copying would make the key comparison fail.
    RefPtr<Envelope> source = makeEnvelope({makeKey(0, 1, K::ST_TCB, 0.1f, 0.2f, 0.3f, 1, 2, 3, 4),
                                            makeKey(5, 2, K::ST_BEZIER2D, 0, 0, 0, -1, 1, 1, 1)},
                                           Envelope::BEH_OSCILLATE, Envelope::BEH_OFFSET);
    source->setTag(77);
    RefPtr<Envelope> copy = new Envelope();
    // The destination comes first and the source second.
    Envelope::clone(copy.get(), source.get());
    ASSERT_EQ(2, copy->getKeyCount());
    EXPECT_EQ(source->getKey(0), copy->getKey(0));
    EXPECT_EQ(source->getKey(1), copy->getKey(1));
    EXPECT_EQ(77, copy->getTag());
    EXPECT_EQ(Envelope::BEH_OSCILLATE, copy->getPreBehavior());
    EXPECT_EQ(Envelope::BEH_OFFSET, copy->getPostBehavior());
}

TEST(Envelope, ANewKeyValueReshapesTheCurveAndKeepsTimesAndSpans)
{
    // A path rebuilt every frame: five TCB keys, values moved in place, a clone left alone.
    RefPtr<Envelope> path = makeEnvelope({makeKey(0, 0, K::ST_TCB), makeKey(0.25f, 0, K::ST_TCB),
                                          makeKey(0.5f, 0, K::ST_TCB), makeKey(0.75f, 0, K::ST_TCB),
                                          makeKey(1, 0, K::ST_TCB)},
                                         Envelope::BEH_LINEAR, Envelope::BEH_LINEAR);
    // The clone is taken before the values change, so the last check finds 0 in it only if it has
    // keys of its own.
    RefPtr<Envelope> copy = new Envelope();
    Envelope::clone(copy.get(), path.get());
    const float values[5] = {1, 3, 2, 5, 4};
    for (int k = 0; k < 5; ++k)
        path->setKeyValue(k, values[k]);
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(values[k], path->evaluate(0.25f * float(k)));
        // Multiples of 0.25 are exact in binary, so the times can be compared without a tolerance.
        EXPECT_EQ(0.25f * float(k), path->getKey(k).m_time);
        EXPECT_EQ(K::ST_TCB, path->getKey(k).m_spantype);
    }
    // Time 0.625 is the middle of the span from 2 to 5. Both tangents come out as 1, from (5 - 3)
    // / 2 and (4 - 2) / 2, so they cancel and the curve passes through 3.5. Tangents and values
    // left over from the old keys would give 0.
    EXPECT_GT(path->evaluate(0.625f), 2.f) << "between the keys the curve follows the new values";
    EXPECT_EQ(0.f, copy->evaluate(0.6f));
}

TEST(Envelope, ExtremeTimesNeverLeaveTheKeysOrAbort)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The loop counts through the behaviour constants, so it relies on their being consecutive
    // from BEH_RESET to BEH_LINEAR.
    for (int32_t behavior = Envelope::BEH_RESET; behavior <= Envelope::BEH_LINEAR; ++behavior) {
        // These keys lie 6e38 apart, more than the largest float of about 3.4e38, so a length
        // computed in float becomes infinite.
        RefPtr<Envelope> e = makeEnvelope(
            {makeKey(-3e38f, 1, K::ST_TCB), makeKey(0, 2, K::ST_BEZIER2D), makeKey(3e38f, 3, K::ST_HERMITE)}, behavior,
            behavior);
        RefPtr<Envelope> small = makeEnvelope({makeKey(0.1f, 1, K::ST_LINEAR), makeKey(0.3f, 2, K::ST_LINEAR)},
                                              behavior, behavior);
        for (float t : {-inf, inf, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.4000001f}) {
            // The value is not looked at, since with such keys it may be anything. The call just
            // has to return for infinite, huge and NaN times.
            e->evaluate(t);
            float v = small->evaluate(t);
            // Linear and offset may leave the range of the keys: with a slope of 1 / 0.2 = 5,
            // linear reaches 2 + 5 * 0.2 = 3 at time 0.5. The other behaviours give 0 or a value
            // between the keys' 1 and 2, even at 1e30, where wrapping has no precision left.
            // Infinite and NaN times are exempt from the range check.
            if (behavior != Envelope::BEH_LINEAR && behavior != Envelope::BEH_OFFSET && std::isfinite(t)) {
                EXPECT_TRUE(v >= 0.f && v <= 2.f) << "behaviour " << behavior << " at " << t << " gave " << v;
            }
        }
    }
}
