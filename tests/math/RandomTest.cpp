#include "math/Random.h"
#include "math/XorShiftRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(Random, SequenceFromStateZero)
{
    // Worked out separately from the three-step recurrence.
    const struct
    {
        int32_t value;
        uint32_t state;
    } expected[] = {
        {1012484, 0xA70427DFu}, {-861492705, 0xC21F1C8Au}, {-710641830, 0xAF5AAD71u}, {458200492, 0x69ACC4C4u}};
    uint32_t state = 0;
    for (const auto& e : expected) {
        EXPECT_EQ(e.value, nextRandom(state));
        EXPECT_EQ(e.state, state);
    }
}

TEST(Random, BitTwentyIsNeverSetButAllOthersAre)
{
    uint32_t state = 12345;
    uint32_t seen = 0;
    for (int i = 0; i < 100000; ++i) {
        uint32_t value = uint32_t(nextRandom(state));
        ASSERT_EQ(0u, value & (1u << 20)) << "draw " << i;
        seen |= value;
    }
    EXPECT_EQ(~(1u << 20), seen);
}

TEST(XorShiftRandom, SequenceAndRanges)
{
    // Worked out separately from the three shifts (13, 17, 5).
    XorShiftRandom one(1);
    for (uint32_t expected : {0x00042021u, 0x04080601u, 0x9DCCA8C5u, 0x1255994Fu})
        EXPECT_EQ(one.next(), expected);

    // A zero seed would never leave zero: it starts where a fixed non-zero seed does.
    XorShiftRandom zero(0), fixed(0x9E3779B9u);
    for (int i = 0; i < 4; ++i) {
        uint32_t value = zero.next();
        EXPECT_NE(value, 0u);
        EXPECT_EQ(value, fixed.next());
    }

    // Every conversion stays inside its half-open range, and the ranges are filled.
    XorShiftRandom random(12345);
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        float u = random.uniform(), b = random.bipolar(), r = random.range(-3.0f, 5.0f);
        ASSERT_TRUE(u >= 0.0f && u < 1.0f) << u;
        ASSERT_TRUE(b >= -1.0f && b < 1.0f) << b;
        ASSERT_TRUE(r >= -3.0f && r < 5.0f) << r;
        low = std::min(low, u);
        high = std::max(high, u);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}
