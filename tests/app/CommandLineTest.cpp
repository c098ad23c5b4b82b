#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, GoodOptionsLayOverTheSettings)
{
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--no-dialog", "--windowed", "--size", "640x360", "--no-vsync", "--samples", "4",
                          "--start-beat", "718", "--end-beat", "720", "--reduce-flashing"},
                         error))
        << error;
    ApplicationSettings s;
    s.fullscreen = true;
    s.verticalSync = true;
    cl.applyTo(s);
    EXPECT_TRUE(s.reduceFlashing);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(s.verticalSync);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 360);
    EXPECT_EQ(s.samples, 4);
    EXPECT_TRUE(cl.skipsDialog());
    EXPECT_DOUBLE_EQ(*cl.startBeat, 718.0);

    // Without the option the dialog's choice stands.
    CommandLine plain;
    ASSERT_TRUE(plain.parse({"--no-dialog"}, error));
    plain.applyTo(s);
    EXPECT_TRUE(s.reduceFlashing);
    ApplicationSettings fresh;
    plain.applyTo(fresh);
    EXPECT_FALSE(fresh.reduceFlashing);
}

TEST(CommandLine, DataLogAndLoopAreTakenAsGiven)
{
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--data", "../my data", "--log", "/tmp/show.log", "--loop", "--end-beat", "192"}, error))
        << error;
    EXPECT_EQ(cl.dataFolder, "../my data");
    EXPECT_EQ(cl.logFile, "/tmp/show.log");
    EXPECT_TRUE(cl.loop);
    EXPECT_FALSE(cl.skipsDialog()) << "a looping show still starts with the dialog";
    CommandLine plain;
    ASSERT_TRUE(plain.parse({}, error));
    EXPECT_TRUE(plain.dataFolder.empty());
    EXPECT_TRUE(plain.logFile.empty());
    EXPECT_FALSE(plain.loop);
}

TEST(CommandLine, MakerModeNamesTheSourcesItWatches)
{
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--dev", "--dev-data", "/src/data", "--start-beat", "96"}, error)) << error;
    EXPECT_TRUE(cl.dev);
    EXPECT_EQ(cl.devData, "/src/data");
    EXPECT_TRUE(cl.skipsDialog());
    ApplicationSettings s;
    s.fullscreen = true;
    cl.applyTo(s);
    EXPECT_FALSE(s.fullscreen) << "a maker restarts the show often: a window, unless asked";
    CommandLine full;
    ASSERT_TRUE(full.parse({"--dev", "--fullscreen"}, error));
    full.applyTo(s);
    EXPECT_TRUE(s.fullscreen);
    CommandLine plain;
    ASSERT_TRUE(plain.parse({}, error));
    EXPECT_FALSE(plain.dev);
    EXPECT_FALSE(plain.skipsDialog());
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
        {{"--scale", "0.2"}, "--scale takes a number from 0.25 to 1"},
        {{"--scale", "1.5"}, "--scale takes a number from 0.25 to 1"},
        {{"--scale", "nan"}, "--scale takes a number from 0.25 to 1"},
        {{"--upscaler", "lanczos"}, "--upscaler takes edge or bilinear"},
        {{"--start-beat", "-1"}, "--start-beat takes a beat number"},
        {{"--start-beat", "nan"}, "--start-beat takes a beat number"},
        {{"--frame", "100"}, "--frame needs --output"},
        {{"--output", "x.png"}, "--output goes with --frame"},
        {{"--start-beat", "10", "--end-beat", "5"}, "--end-beat must be after --start-beat"},
        {{"--fps", "0"}, "--fps takes a whole number"},
        {{"--frames", "8"}, "--frames needs --output DIR"},
        {{"--frames", "", "--output", "d"}, "--frames: \"\" is not a beat number"},
        {{"--frames", "8,,9", "--output", "d"}, "--frames: \"\" is not a beat number"},
        {{"--frames", "8,x", "--output", "d"}, "--frames: \"x\" is not a beat number"},
        {{"--frames", "-4", "--output", "d"}, "--frames: \"-4\" is not a beat number of 0 or more"},
        {{"--frames", "0:192", "--output", "d"}, "--frames: \"0:192\" is not a range FROM:TO:STEP"},
        {{"--frames", "0:192:16:2", "--output", "d"}, "is not a range FROM:TO:STEP"},
        {{"--frames", "0:192:0", "--output", "d"}, "the range \"0:192:0\" needs 0 <= FROM < TO and STEP > 0"},
        {{"--frames", "10:5:1", "--output", "d"}, "needs 0 <= FROM < TO and STEP > 0"},
        {{"--frames", "0:720:0.001", "--output", "d"}, "--frames: more than 100000 frames"},
        {{"--frames", "8", "--frame", "8", "--output", "d"}, "--frame and --frames do not go together"},
        {{"--frames", "8", "--output", "d", "--capture", "v.mp4"}, "--capture does not go with"},
        {{"--dev", "--frame", "8", "--output", "f.png"}, "--dev plays live"},
        {{"--dev", "--capture", "v.mp4"}, "--dev plays live"},
        {{"--dev-data", "src/data"}, "--dev-data goes with --dev"},
        {{"--dev", "--dev-data"}, "--dev-data needs a value"},
        {{"--data"}, "--data needs a value"},
        {{"--data", ""}, "--data needs a folder name"},
        {{"--log", ""}, "--log needs a file name"},
        {{"--loop", "--frame", "8", "--output", "f.png"}, "--loop plays live"},
        {{"--loop", "--frames", "8", "--output", "d"}, "--loop plays live"},
        {{"--loop", "--capture", "v.mp4"}, "--loop plays live"},
        {{"--loop", "--dev"}, "--loop plays live"},
        {{"--segment", "0:10"}, "--segment goes with --capture FILE"},
        {{"--join", "list"}, "--join goes with --capture FILE"},
        {{"--capture", "v.mp4", "--segment", "10:10"}, "--segment takes FIRST:LAST"},
        {{"--capture", "v.mp4", "--segment", "-1:10"}, "--segment takes FIRST:LAST"},
        {{"--capture", "v.mp4", "--segment", "5"}, "--segment takes FIRST:LAST"},
        {{"--capture", "v.mp4", "--segment", "0:1", "--join", "list"}, "--segment and --join do not go together"},
        {{"--capture", "v.mp4", "--crf", "52"}, "--crf takes a whole number from 0 to 51"},
        {{"--capture", "v.mp4", "--preset", "quick"}, "--preset takes one of ultrafast"},
        {{"--capture", "v.mkv", "--lossless", "--crf", "20"}, "they do not go with --lossless"},
        {{"--capture", "v.mp4", "--lossless"}, "--lossless writes FFV1, which needs a Matroska (.mkv) or NUT"},
        {{"--lossless"}, "--lossless, --crf and --preset go with --capture FILE"},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(cl.parse(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(CommandLine, FrameListsReadBeatsAndRangesInOrder)
{
    struct Case
    {
        const char* list;
        std::vector<double> beats;
    };
    const Case cases[] = {
        {"8,100,170", {8, 100, 170}},
        {"0:192:48", {0, 48, 96, 144}},
        {"190:192:0.5,8", {190, 190.5, 191, 191.5, 8}},
        {"0.1:0.35:0.1", {0.1, 0.2, 0.30000000000000004}},
        {"719.99", {719.99}},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        ASSERT_TRUE(cl.parse({"--frames", c.list, "--output", "dir"}, error)) << c.list << ": " << error;
        EXPECT_EQ(cl.frameBeats, c.beats) << c.list;
        EXPECT_TRUE(cl.skipsDialog());
    }
    // Names of the beats as the clock holds them: a listed beat reads as it was written, a
    // range's sums as short as the float allows.
    for (const auto& [beat, name] :
         {std::pair{8.0, "8"}, std::pair{170.5, "170.5"}, std::pair{0.1, "0.1"}, std::pair{31.99, "31.99"},
          std::pair{0.30000000000000004, "0.3"}, std::pair{719.99, "719.99"}})
        EXPECT_EQ(CommandLine::beatName(float(beat)), name) << beat;
}

TEST(CommandLine, CaptureInSegmentsWithItsEncoding)
{
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(cl.parse({"--capture", "s.nut", "--segment", "300:600", "--crf", "23", "--preset", "slow"}, error))
        << error;
    ASSERT_TRUE(cl.segment.has_value());
    EXPECT_EQ(cl.segment->first, 300);
    EXPECT_EQ(cl.segment->last, 600);
    EXPECT_EQ(cl.crf, 23);
    EXPECT_EQ(cl.preset, "slow");
    EXPECT_FALSE(cl.lossless);

    CommandLine join;
    ASSERT_TRUE(join.parse({"--capture", "v.mkv", "--join", "parts.ffconcat", "--lossless", "--frame-count"}, error))
        << error;
    EXPECT_EQ(join.join, "parts.ffconcat");
    EXPECT_TRUE(join.lossless);
    EXPECT_TRUE(join.frameCount);
    CommandLine plain;
    ASSERT_TRUE(plain.parse({"--capture", "v.mp4"}, error));
    EXPECT_EQ(plain.crf, 18);
    EXPECT_EQ(plain.preset, "veryfast");
    EXPECT_FALSE(plain.segment.has_value());
}
