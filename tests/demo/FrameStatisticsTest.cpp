#include "FrameStatistics.h"

#include <gtest/gtest.h>

// The pass list sums a name's pieces per frame, orders by time and gives each its share of all
// timed passes and how often it ran per frame.
TEST(FrameStatistics, PassesAreSummedPerFrameAndListedCostliestFirst)
{
    FrameStatistics statistics;
    EXPECT_EQ(statistics.describePasses(), "") << "nothing timed, nothing said";
    statistics.addPasses({{"sea 64x36", 6.0}, {"post/glow 32x18", 1.0}, {"post/glow 32x18", 1.0}});
    statistics.addPasses({{"sea 64x36", 4.0}, {"post/glow 32x18", 2.0}, {"clear 64x36", 6.0}});
    EXPECT_EQ(statistics.describePasses(), "passes per frame: sea 64x36 5.00 ms 50% x1, clear 64x36 3.00 ms 30% x0.5, "
                                           "post/glow 32x18 2.00 ms 20% x1.5");
}
