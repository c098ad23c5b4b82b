#include "CapturePlan.h"

#include <gtest/gtest.h>

namespace {

CapturePlan planOf(const std::vector<std::string>& args)
{
    CommandLine options;
    std::string error;
    EXPECT_TRUE(options.parse(args, error)) << error;
    return CapturePlan::from(options, 720.0f, 160);
}

} // namespace

TEST(CapturePlan, FramesOfTheCaptureAndOfASegment)
{
    struct Case
    {
        std::vector<std::string> args;
        std::int64_t frames, first, last;
        float runEnd;
    };
    const Case cases[] = {
        // The whole show at 30 frames per second: 270 s.
        {{"--capture", "v.mp4"}, 8100, 0, 8100, 720.0f},
        // An end past the show ends with it.
        {{"--capture", "v.mp4", "--start-beat", "700", "--end-beat", "800", "--fps", "3"}, 23, 0, 23, 720.0f},
        {{"--capture", "v.mp4", "--start-beat", "718", "--end-beat", "720", "--fps", "10"}, 8, 0, 8, 720.0f},
        // A segment ends on the beat of its first frame past it; one running past the end is cut there.
        {{"--capture", "v.mp4", "--segment", "300:600"}, 8100, 300, 600, 600 * 160.0f / 1800.0f},
        {{"--capture", "v.mp4", "--segment", "8000:9000"}, 8100, 8000, 8100, 720.0f},
        // Past the end: nothing to render.
        {{"--capture", "v.mp4", "--segment", "9000:9100"}, 8100, 8100, 8100, 720.0f},
        {{"--capture", "v.mp4", "--start-beat", "720"}, 0, 0, 0, 720.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CapturePlan plan = planOf(c.args);
        EXPECT_EQ(plan.frames, c.frames);
        EXPECT_EQ(plan.first, c.first);
        EXPECT_EQ(plan.last, c.last);
        EXPECT_FLOAT_EQ(plan.runEndBeat(), c.runEnd);
        if (c.last > c.first) {
            EXPECT_LT(plan.beatAt(c.last - 1), plan.runEndBeat());
        }
    }
}

TEST(CapturePlan, MusicStartsAtTheStartBeatAndLastsAsLongAsTheFrames)
{
    const CapturePlan plan = planOf({"--capture", "v.mp4", "--start-beat", "190", "--end-beat", "194", "--fps", "4",
                                     "--segment", "2:4"});
    EXPECT_DOUBLE_EQ(plan.musicStartSeconds(), 190 * 60.0 / 160.0);
    // Beats 190 to 193.75 by 2/3 of a beat: 6 frames, 1.5 s, whichever segment this run makes.
    EXPECT_EQ(plan.frames, 6);
    EXPECT_DOUBLE_EQ(plan.seconds(), 1.5);
    EXPECT_FLOAT_EQ(plan.beatAt(2), 190.0f + 4.0f / 3.0f);
}
