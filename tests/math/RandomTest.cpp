#include "math/Random.h"

#include <gtest/gtest.h>

TEST(Random, SequenceFromStateZero)
{
    // Worked out separately from the three-step recurrence.
    const struct
    {
        int32_t value;
        uint32_t state;
    } expected[] = {{1012484, 0xA70427DFu}, {-861492705, 0xC21F1C8Au}, {-710641830, 0xAF5AAD71u},
                    {458200492, 0x69ACC4C4u}};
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
