#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, GoodOptionsLayOverTheSettings)
{
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--no-dialog", "--windowed", "--size", "640x360", "--no-vsync", "--samples", "4",
                          "--start-beat", "718", "--end-beat", "720"},
                         error))
        << error;
    ApplicationSettings s;
    s.fullscreen = true;
    s.verticalSync = true;
    cl.applyTo(s);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.verticalSync);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 360);
    EXPECT_EQ(s.samples, 4);
    EXPECT_TRUE(cl.skipsDialog());
    EXPECT_DOUBLE_EQ(*cl.startBeat, 718.0);
}

TEST(CommandLine, HeadlessSkipsTheDialogAndNeverGoesFullScreen)
{
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--headless", "--fullscreen"}, error));
    ApplicationSettings s;
    cl.applyTo(s);
    EXPECT_TRUE(cl.skipsDialog());
    EXPECT_FALSE(s.fullscreen);
}

TEST(CommandLine, BadCommandLinesAreRefusedWithAMessage)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--size"}, "--size needs a value"},
        {{"--size", "1280"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "0x720"}, "--size takes WIDTHxHEIGHT"},
        {{"--size", "12a0x720"}, "--size takes WIDTHxHEIGHT"},
        {{"--samples", "3"}, "--samples takes 1, 2, 4 or 8"},
        {{"--start-beat", "-1"}, "--start-beat takes a beat number"},
        {{"--start-beat", "nan"}, "--start-beat takes a beat number"},
        {{"--frame", "100"}, "--frame needs --output"},
        {{"--output", "x.png"}, "--output goes with --frame"},
        {{"--start-beat", "10", "--end-beat", "5"}, "--end-beat must be after --start-beat"},
        {{"--fps", "0"}, "--fps takes a whole number"},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(cl.parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
