// The scale a frame is drawn at: the controller on injected frame times, which runs choose it,
// and the show itself drawn at a fixed scale against full size.
#include "resolution/DynamicResolution.h"
#include "resolution/ResolutionController.h"

#include "formats/PNGDecoder.h"
#include "support/ProgramRunner.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kBudget = 1000.0 / 30.0;

// Feeds `frames` frames that cost what `costAtFull` costs at full size, shrinking with the
// pixels plus a fixed part, each measured at the scale it was drawn at; the scales in order.
std::vector<float> run(ResolutionController& controller, int frames, double fixedMs, double pixelMsAtFull)
{
    std::vector<float> scales;
    for (int i = 0; i < frames; ++i) {
        const float s = controller.scale();
        scales.push_back(s);
        controller.addFrame(fixedMs + pixelMsAtFull * s * s, s);
    }
    return scales;
}

int changes(const std::vector<float>& scales)
{
    int n = 0;
    for (size_t i = 1; i < scales.size(); ++i)
        n += scales[i] != scales[i - 1];
    return n;
}

} // namespace

TEST(ResolutionController, StepsDownUnderSlowFramesAndBackUpOnlyWithRoomToSpare)
{
    ResolutionController controller(kBudget);
    EXPECT_EQ(controller.steps(), (std::vector<float>{1.0f, 0.875f, 0.75f, 0.625f, 0.5f}));
    EXPECT_EQ(controller.scale(), 1.0f);

    // 60 ms at full size (5 fixed): over the budget at once; 0.75 costs 36 ms, 0.625 26.5 ms.
    std::vector<float> scales = run(controller, 3, 5.0, 55.0);
    EXPECT_EQ(controller.scale(), 0.625f) << "down several steps at once after three slow frames";
    scales = run(controller, 200, 5.0, 55.0);
    EXPECT_EQ(changes(scales), 0) << "settled: no flicker";
    EXPECT_LT(5.0 + 55.0 * 0.625 * 0.625, kBudget);

    // Far too slow for any step: the smallest, and it stays there.
    run(controller, 10, 5.0, 400.0);
    EXPECT_EQ(controller.scale(), 0.5f);

    // Cheap frames again: one step up at a time, each after a run of frames with room.
    scales = run(controller, 2 * ResolutionController::UP_FRAMES, 2.0, 8.0);
    EXPECT_EQ(changes(scales), 1) << "20 frames at 0.5, then 20 at 0.625";
    EXPECT_EQ(controller.scale(), 0.75f);
    run(controller, 4 * ResolutionController::UP_FRAMES, 2.0, 8.0);
    EXPECT_EQ(controller.scale(), 1.0f);
    EXPECT_EQ(controller.changes(), 6);
}

TEST(ResolutionController, HoldsAStepBetweenItsThresholdsAndIgnoresSpikesAndLateFrames)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<double, float>> frames;
        float expected;
    };
    // 1.1 times the budget: 0.875 brings it under 90 % of it.
    const double over = 1.1 * kBudget;
    const double under = 0.5 * kBudget;
    // At 0.75: going up to 0.875 would cost 0.75 -> 1.36 times as much; 25 ms predicts 34 ms.
    const double between = 25.0;
    std::vector<std::pair<double, float>> steady(100, {between, 0.75f});
    std::vector<std::pair<double, float>> spikes;
    for (int i = 0; i < 100; ++i)
        spikes.push_back({i % 3 == 0 ? 3.0 * kBudget : under * 0.5, 1.0f});
    const Case cases[] = {
        {"one slow frame is no trend", {{under, 1.0f}, {over, 1.0f}, {under, 1.0f}, {under, 1.0f}}, 1.0f},
        {"three slow frames are", {{over, 1.0f}, {over, 1.0f}, {over, 1.0f}}, 0.875f},
        {"every third frame slow: the median holds", spikes, 1.0f},
        {"results of another scale arriving late count for nothing", {{over, 0.5f}, {over, 0.5f}, {over, 0.5f}}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResolutionController controller(kBudget);
        for (const auto& [ms, scale] : c.frames)
            controller.addFrame(ms, scale);
        EXPECT_EQ(controller.scale(), c.expected);
    }

    // Under the budget where it is, but not with room for the step above: it stays.
    ResolutionController controller(kBudget);
    for (int i = 0; i < 3; ++i)
        controller.addFrame(1.5 * kBudget, 1.0f);
    ASSERT_EQ(controller.scale(), 0.75f);
    for (const auto& [ms, scale] : steady)
        controller.addFrame(ms, scale);
    EXPECT_EQ(controller.scale(), 0.75f);
    EXPECT_EQ(controller.changes(), 1);
}

TEST(DynamicResolution, PicturesAndVideosAreDrawnAtFullSizeUnlessAScaleIsGiven)
{
    struct Case
    {
        std::vector<std::string> args;
        bool dialogBox;
        bool controlled;
        float scale;
    };
    const Case cases[] = {
        {{"--headless"}, true, true, 1.0f},
        {{"--headless", "--no-dynamic-resolution"}, true, false, 1.0f},
        {{}, false, false, 1.0f},
        {{"--headless", "--scale", "0.75"}, true, false, 0.75f},
        {{"--dev"}, true, true, 1.0f},
        {{"--frame", "8", "--output", "f.png"}, true, false, 1.0f},
        {{"--frames", "0:16:8", "--output", "d"}, true, false, 1.0f},
        {{"--capture", "v.mp4"}, true, false, 1.0f},
        {{"--frames", "8", "--output", "d", "--scale", "0.5"}, true, false, 0.5f},
        {{"--capture", "v.mp4", "--scale", "0.625"}, true, false, 0.625f},
    };
    for (const Case& c : cases) {
        CommandLine options;
        std::string error;
        ASSERT_TRUE(options.parse(c.args, error)) << error;
        ApplicationSettings settings;
        settings.dynamicResolution = c.dialogBox;
        options.applyTo(settings);
        const DynamicResolution::Choice choice = DynamicResolution::choose(options, settings);
        SCOPED_TRACE(c.args.empty() ? "dialog box off" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EXPECT_EQ(choice.controlled, c.controlled);
        EXPECT_EQ(choice.scale, c.scale);
    }

    EXPECT_NEAR(DynamicResolution::frameBudgetMs(false, 144), 33.33, 0.01);
    EXPECT_NEAR(DynamicResolution::frameBudgetMs(true, 144), 6.94, 0.01);
    EXPECT_NEAR(DynamicResolution::frameBudgetMs(true, 0), 16.67, 0.01);
    EXPECT_TRUE(DynamicResolution::softwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_FALSE(DynamicResolution::softwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

namespace {

DecodedImage readPicture(const std::string& path)
{
    const std::string png = readTextFile(path);
    DecodedImage image;
    EXPECT_TRUE(PNGDecoder::decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), false, image)) << path;
    return image;
}

} // namespace

// One beat of each part at 320 x 180, drawn at 0.75 of the size and scaled up, against the same
// beat at full size: the same picture, a little softer. Its figures go to the test's output.
TEST(DynamicResolution, AFrameAtThreeQuartersOfTheSizeIsTheFullSizeFrameSlightlySofter)
{
    TempDir dir;
    linkDataTree(dir.path());
    const std::string beats = "100,300,460,600,690";
    for (const char* scale : {"1", "0.75"}) {
        ProgramRunner program;
        ASSERT_TRUE(program.start({"--headless", "--size", "320x180", "--frames", beats, "--output",
                                   std::string("s") + scale, "--scale", scale},
                                  dir.path()));
        ASSERT_EQ(program.wait(300), 0) << program.standardError();
    }
    ProgramRunner still;
    ASSERT_TRUE(still.start({"--headless", "--size", "320x180", "--frame", "100", "--output", "default.png"},
                            dir.path()));
    ASSERT_EQ(still.wait(120), 0) << still.standardError();
    EXPECT_NE(readTextFile(dir.file("log.txt")).find("Resolution: fixed scale 1\n"), std::string::npos)
        << "a still is drawn at full size whatever the controller would do";
    EXPECT_EQ(readPicture(dir.file("default.png")).pixels, readPicture(dir.file("s1/100.png")).pixels);

    for (const char* beat : {"100", "300", "460", "600", "690"}) {
        SCOPED_TRACE(beat);
        const DecodedImage full = readPicture(dir.file(std::string("s1/") + beat + ".png"));
        const DecodedImage scaled = readPicture(dir.file(std::string("s0.75/") + beat + ".png"));
        ASSERT_EQ(full.pixels.size(), scaled.pixels.size());
        ASSERT_FALSE(full.pixels.empty());
        // Grain and sub-pixel detail differ; the picture does not: small mean difference,
        // most pixels close (measured: 1.3 to 5.7 of 255, 93 to 99 % within 24).
        double sum = 0.0;
        size_t close = 0;
        for (size_t i = 0; i < full.pixels.size(); ++i) {
            const int d = std::abs(int(full.pixels[i]) - int(scaled.pixels[i]));
            sum += d;
            close += d <= 24;
        }
        const double mean = sum / static_cast<double>(full.pixels.size());
        const double share = static_cast<double>(close) / static_cast<double>(full.pixels.size());
        std::printf("beat %s: mean difference %.2f of 255, %.1f %% of values within 24\n", beat, mean, 100.0 * share);
        EXPECT_LT(mean, 8.0);
        EXPECT_GT(share, 0.9);
    }
}
