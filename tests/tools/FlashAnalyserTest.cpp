// The flash analyser on synthetic sequences whose flashes are known.
#include "flashcheck/FlashAnalyser.h"
#include "flashcheck/FlashTimeline.h"
#include "flashcheck/FrameSource.h"

#include "formats/PNGWriter.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Rgb = std::array<uint8_t, 3>;
// The colour of pixel (x, y) in frame n.
using Sequence = std::function<Rgb(int n, int x, int y)>;

// A third of 90 is 30, and 30 * 4 / 3 = 40. A quarter of those 1200 pixels is the 300.
constexpr int kWidth = 120, kHeight = 90; // field 40 x 30: flashes count over 300 pixels
constexpr int kFps = 24;                  // 4 Hz is exactly six frames a cycle

const Rgb kBlack = {0, 0, 0}, kWhite = {255, 255, 255};

// Two states, changing every half period, from frame 0.
Sequence flicker(double hertz, Rgb a, Rgb b)
{
    // At 4 Hz the value is n / 3 rounded down: frames 0 to 2 show a, 3 to 5 show b, 6 starts again
    // with a. At 12 Hz it is n itself, so the state changes with every frame, the fastest flicker
    // this rate can show.
    return [=](int n, int, int) { return int(std::floor(n * 2.0 * hertz / kFps)) % 2 == 0 ? a : b; };
}

// `inside` within the square of side `size` at the top left, black elsewhere.
Sequence inSquare(int size, Sequence inside)
{
    // The inner sequence is captured by value, so it may be a temporary, as it is in the cases
    // below.
    return [=](int n, int x, int y) { return x < size && y < size ? inside(n, x, y) : kBlack; };
}

// Clamping lets the fades run on past their ends. At frame 60 the slow fade asks for 318 and stays
// white, and the fade up and down asks for -127 and stays black.
Rgb grey(int value)
{
    const auto v = uint8_t(std::clamp(value, 0, 255));
    return {v, v, v};
}

struct Result
{
    // The highest count of any single second, not the sum over the sequence.
    int general = 0;
    int red = 0;
    bool fails = false;
    std::vector<flash::SecondReport> seconds;
};

// Paints the sequence frame by frame into one RGB buffer and feeds it to a new analyser, so the
// cases cannot affect each other. The verdict is a failure as soon as one second fails by the
// analyser's own thresholds.
Result analyse(const Sequence& sequence, int frames)
{
    flash::FlashAnalyser analyser(kWidth, kHeight, kFps, flash::Field::forHeight(kHeight));
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int n = 0; n < frames; ++n) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb c = sequence(n, x, y);
                // Pixels are packed row by row from the top, three bytes each: pixel (2, 1) starts
                // at byte (120 + 2) * 3 = 366.
                std::copy(c.begin(), c.end(), &rgb[(size_t(y) * kWidth + x) * 3]);
            }
        analyser.addFrame(rgb.data());
    }
    Result result;
    result.seconds = analyser.seconds();
    for (const flash::SecondReport& s : result.seconds) {
        result.general = std::max(result.general, s.generalFlashes);
        result.red = std::max(result.red, s.redFlashes);
        result.fails = result.fails || s.fails(analyser.thresholds());
    }
    return result;
}

} // namespace

TEST(FlashAnalyser, SyntheticSequencesPassOrFailByTheThresholds)
{
    // Luminance 0.85 and 1.0: both states above 0.8. Luminance 0.3 and 0.38: a change under 0.1.
    const Rgb bright = grey(238), brighter = grey(255), dim = grey(149), lessDim = grey(165);
    // Saturated red and a grey of about its luminance (0.2126): a red flicker with no general flash.
    const Rgb red = {255, 0, 0}, sameLuminance = grey(127);
    struct Case
    {
        const char* what;
        Sequence sequence;
        int seconds;
        // Expected highest number of general flashes in a second, with the red ones beside it. A
        // flash is a pair of opposite changes, so 4 Hz gives 4 and not 8.
        int general;
        int red;
        bool fails;
    };
    // The two squares lie on either side of the area limit: 10 x 10 is 100 pixels, 18 x 18 is 324,
    // and the limit is 300. Red against black counts in both columns, because red's luminance of
    // 0.2126 is also a general change of more than 0.1; against the grey of equal luminance only
    // the red count is left.
    const Case cases[] = {
        {"4 Hz full-screen black-white flicker", flicker(4, kBlack, kWhite), 3, 4, 0, true},
        {"3 Hz flicker (three flashes are allowed)", flicker(3, kBlack, kWhite), 3, 3, 0, false},
        {"2 Hz flicker", flicker(2, kBlack, kWhite), 3, 2, 0, false},
        {"12 Hz flicker, a state a frame", flicker(12, kBlack, kWhite), 3, 12, 0, true},
        {"4 Hz in a 10 x 10 square, under the area", inSquare(10, flicker(4, kBlack, kWhite)), 3, 0, 0, false},
        {"4 Hz in an 18 x 18 square, just over the area", inSquare(18, flicker(4, kBlack, kWhite)), 3, 4, 0, true},
        // Each half is a flashing area of its own, though the whole picture's light stays the same.
        {"4 Hz, the two halves in opposite phases",
         [](int n, int x, int y) { return (flicker(4, kBlack, kWhite)(n, x, y) == kBlack) == (x < kWidth / 2) ? kBlack : kWhite; },
         3, 4, 0, true},
        // Every pixel flashes, but as many brighten as darken in every field: a fine balanced
        // pattern (like film grain), which the guidance exempts.
        {"4 Hz checkerboard of single pixels in opposite phases",
         [](int n, int x, int y) { return (flicker(4, kBlack, kWhite)(n, x, y) == kBlack) == ((x + y) % 2 == 0) ? kBlack : kWhite; },
         3, 0, 0, false},
        {"bars 4 pixels wide moving a pixel a frame",
         [](int n, int x, int) { return (x + n) / 4 % 2 == 0 ? kBlack : kWhite; }, 3, 0, 0, false},
        {"4 Hz between two states above 0.8", flicker(4, bright, brighter), 3, 0, 0, false},
        {"4 Hz with a change under 0.1", flicker(4, dim, lessDim), 3, 0, 0, false},
        {"saturated red 4 Hz against a grey as bright", flicker(4, red, sameLuminance), 3, 0, 4, true},
        {"saturated red 2 Hz against black", flicker(2, kBlack, red), 3, 2, 2, false},
        {"slow fade from black to white over two seconds", [](int n, int, int) { return grey(n * 255 / (2 * kFps)); }, 3, 0, 0, false},
        {"fade up and down, a second each way", [](int n, int, int) { return grey(255 - std::abs(n - kFps) * 255 / kFps); }, 3, 1, 0, false},
        {"a single one-frame white flash", [](int n, int, int) { return n == 30 ? kWhite : kBlack; }, 3, 1, 0, false},
    };
    for (const Case& c : cases) {
        // Three seconds are 72 frames. The first second has no change before it, so the later ones
        // show the steady count.
        const Result r = analyse(c.sequence, c.seconds * kFps);
        EXPECT_EQ(r.general, c.general) << c.what;
        EXPECT_EQ(r.red, c.red) << c.what;
        EXPECT_EQ(r.fails, c.fails) << c.what;
        // A second without flashes must still have its report.
        EXPECT_EQ(r.seconds.size(), size_t(c.seconds)) << c.what;
    }
}

TEST(FlashAnalyser, AOneSecondBurstAcrossTwoSecondsIsCountedWhole)
{
    // Eight transitions from frame 12 to 35: half in second 0, half in second 1.
    const Sequence burst = [](int n, int x, int y) {
        // Shifted by 12, the flicker starts white at frame 12 and changes every 3 frames up to 33.
        // Its last state is black, like the frames after it, so frame 36 adds no ninth change.
        return n >= 12 && n < 36 ? flicker(4, kWhite, kBlack)(n - 12, x, y) : kBlack;
    };
    const Result r = analyse(burst, 3 * kFps);
    // Stops the test here if the reports are missing, as the next lines index them.
    ASSERT_EQ(r.seconds.size(), 3u);
    // The changes at frames 12, 15, 18 and 21 make two flashes; those at 24, 27, 30 and 33 make
    // the other two. Counted by calendar second, neither half would fail.
    EXPECT_EQ(r.seconds[0].generalFlashes, 2);
    EXPECT_EQ(r.seconds[1].generalFlashes, 4) << "the window ending in second 1 holds the whole burst";
    EXPECT_TRUE(r.fails);
}

TEST(FlashAnalyser, FieldIsAThirdOfTheHeightAtFourToThree)
{
    // 720 / 3 = 240 high, and 240 * 4 / 3 = 320 wide.
    const flash::Field field = flash::Field::forHeight(720);
    EXPECT_EQ(field.width, 320);
    EXPECT_EQ(field.height, 240);
    flash::FlashAnalyser analyser(1280, 720, 30, field);
    // A quarter of the field: 320 * 240 / 4 = 19200.
    EXPECT_EQ(analyser.areaThreshold(), 19200);
    // The guidance's own reference screen gives its own rectangle.
    EXPECT_EQ(flash::Field::forHeight(768).height, 256);
    // 256 * 4 / 3 is 341.33, so the width is rounded down.
    EXPECT_EQ(flash::Field::forHeight(768).width, 341);
    EXPECT_NEAR(flash::relativeLuminance(255, 0, 0), 0.2126, 1e-4);
    // A mid grey is far below half the light of white, because the sRGB curve is undone before the
    // channels are weighted.
    EXPECT_NEAR(flash::relativeLuminance(128, 128, 128), 0.2158, 1e-3);
}

TEST(FlashAnalyser, FolderFramesFollowTheIndexOrElseNumbers)
{
    const std::string dir = makeTemporaryDirectory("flashframes");
    ASSERT_FALSE(dir.empty());
    const uint8_t pixel[3] = {10, 20, 30};
    // Created out of order. Sorted as text, 10.png and 100.png would come before 9.5.png; sorted
    // as numbers, 9.5 comes first, and names that are no numbers follow in alphabetical order.
    for (const char* name : {"10.png", "9.5.png", "100.png", "b.png", "a.png"})
        ASSERT_TRUE(writePNGFile(dir + "/" + name, 1, 1, 3, pixel));
    std::string error;
    EXPECT_EQ(flash::framesInFolder(dir, error), (std::vector<std::string>{"9.5.png", "10.png", "100.png", "a.png", "b.png"}));
    // An index names the frames and their order; names that leave the folder are dropped.
    std::ofstream(dir + "/index.txt") << "100\tSpace\t100.png\n9.5\tSpace\t9.5.png\n1\tSpace\t../x.png\n";
    // The folder still holds all five pictures, but only the listed ones count, in the order of
    // the lines and not of their numbers.
    EXPECT_EQ(flash::framesInFolder(dir, error), (std::vector<std::string>{"100.png", "9.5.png"}));
    std::unique_ptr<flash::FrameSource> frames = flash::openFolder(dir, error);
    ASSERT_TRUE(frames) << error;
    std::vector<uint8_t> rgb;
    int count = 0;
    while (frames->next(rgb))
        ++count;
    EXPECT_EQ(count, 2);
    // The buffer still holds the last frame after next has returned false.
    EXPECT_EQ(rgb, (std::vector<uint8_t>{10, 20, 30}));
    std::filesystem::remove_all(dir);
    // With the folder gone, opening it must give nothing and say why.
    EXPECT_FALSE(flash::openFolder(dir, error));
    EXPECT_FALSE(error.empty());
}

TEST(FlashAnalyser, VideosAreReadThroughFfmpegAtTheRateAsked)
{
    // Two seconds of a 4 Hz flicker at 24 frames a second, encoded without loss.
    const std::string dir = makeTemporaryDirectory("flashvideo");
    ASSERT_FALSE(dir.empty());
    const Sequence sequence = flicker(4, kBlack, kWhite);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int n = 0; n < 2 * kFps; ++n) {
        // The flicker is the same all over the picture, so the colour at (0, 0) fills the whole
        // frame.
        for (size_t i = 0; i < rgb.size(); i += 3)
            std::copy_n(sequence(n, 0, 0).begin(), 3, &rgb[i]);
        char name[32];
        // Frames 0 to 47 become 00.png to 47.png, which the %02d in the ffmpeg command picks up in
        // order.
        std::snprintf(name, sizeof name, "/%02d.png", n);
        ASSERT_TRUE(writePNGFile(dir + name, kWidth, kHeight, 3, rgb.data()));
    }
    const std::string video = dir + "/-flicker.mkv";
    // Needs ffmpeg on the PATH; any exit status but 0 ends the test. The 24 in the command has to
    // stay equal to kFps, or the video would hold another flicker rate.
    ASSERT_EQ(std::system(("ffmpeg -v error -framerate 24 -i " + dir + "/%02d.png -c:v ffv1 " + video).c_str()), 0);

    std::string error;
    std::unique_ptr<flash::FrameSource> frames = flash::openVideo(video, kFps, error);
    ASSERT_TRUE(frames) << error;
    EXPECT_EQ(frames->width(), kWidth);
    EXPECT_EQ(frames->height(), kHeight);
    flash::FlashAnalyser analyser(kWidth, kHeight, kFps, flash::Field::forHeight(kHeight));
    while (frames->next(rgb))
        analyser.addFrame(rgb.data());
    // The loop ends on a failure as well as at the end of the video, and the error text tells the
    // two apart.
    EXPECT_TRUE(frames->error().empty()) << frames->error();
    EXPECT_EQ(analyser.frames(), 2 * kFps);
    ASSERT_EQ(analyser.seconds().size(), 2u);
    // Second 1 has a full second of flicker before its end, so it shows the whole 4 Hz.
    EXPECT_EQ(analyser.seconds()[1].generalFlashes, 4);

    EXPECT_FALSE(flash::openVideo(dir + "/missing.mkv", kFps, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

TEST(FlashAnalyser, TimelineMarksFailingSecondsAndTheLimit)
{
    // Each entry is a second, its general flashes, its red flashes and a last value left at 0.
    // With three allowed, 5 general flashes fail second 1 and 4 red ones fail second 2, while
    // seconds 0 and 3 pass.
    std::vector<flash::SecondReport> seconds = {{0, 1, 0, 0.0f}, {1, 5, 0, 0.0f}, {2, 0, 4, 0.0f}, {3, 0, 0, 0.0f}};
    flash::TimelineSettings settings;
    settings.lengthSeconds = 4;
    const img::Image strip = flash::drawTimeline(seconds, flash::Thresholds(), settings);
    // The samples below reach x = 911 at most, so this keeps them inside the picture.
    ASSERT_GT(strip.width(), 1000);
    // Sample the middle of a second's column just above the baseline, and high up in it.
    const auto at = [&](int second, int rowsUp) {
        // Four seconds share 1080 pixels, 270 each, from x = 34 on. Second 1 is sampled at 34 +
        // 337 = 371; 110 rows up from the baseline at 150 is y = 40.
        const int x = 34 + int((second + 0.25) * 1080 / 4.0);
        return strip.pixel(x, 30 + 120 - rowsUp);
    };
    // Low green is what separates the red ground from grey or white, whose red is high too.
    const auto isRedGround = [](const img::Color& c) { return c.r > 0.3f && c.g < 0.1f; };
    EXPECT_FALSE(isRedGround(at(0, 110))) << "second 0 passes";
    EXPECT_TRUE(isRedGround(at(1, 110))) << "second 1 fails on general flashes";
    // Near the baseline the bar covers the red ground, so green is high there although the same
    // column is red further up.
    EXPECT_GT(at(1, 5).g, 0.8f) << "a grey bar for its general flashes";
    EXPECT_TRUE(isRedGround(at(2, 110))) << "second 2 fails on red flashes";
    EXPECT_FALSE(isRedGround(at(3, 110)));
}
