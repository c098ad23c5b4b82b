#include "parts/RandomSigned.h"

#include <gtest/gtest.h>

TEST(RandomSigned, StepsTheStateAndStaysInTheHalfOpenRange)
{
    uint32_t state = 0xDEADBEEFu;
    const float first = randomSigned(state);
    EXPECT_EQ(state, 0xDEADBEEFu * 16807u);
    // The state's top 23 bits are the mantissa of a value in [2, 4).
    EXPECT_FLOAT_EQ(first, 2.0f * (1.0f + static_cast<float>(state >> 9) / 8388608.0f) - 3.0f);
    float low = 1.0f, high = -1.0f;
    for (int i = 0; i < 100000; ++i) {
        const float v = randomSigned(state);
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_LT(low, -0.99f);
    EXPECT_GT(high, 0.99f);
    // The extremes of the mantissa map to the ends of the range.
    uint32_t zero = 0;
    EXPECT_EQ(randomSigned(zero), -1.0f);
}
