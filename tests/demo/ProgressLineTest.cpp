// The progress of a headless run written to a file: a line as each part begins, one with the
// part's own frames and rate as it ends, and the run's average last.
#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string readAll(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, n);
    return text;
}

} // namespace

TEST(ProgressLine, EachPartEndsWithItsOwnFramesAndRate)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    using namespace std::chrono;
    const auto t0 = ProgressLine::Clock::time_point{} + hours(1);
    {
        ProgressLine progress(file, 720.0f);
        // Space: 5 frames 0.1 s apart (10 fps); WaterIsland: 3 frames 0.5 s apart (2 fps), then
        // the end of the show, reached by a frame drawn by no part: it counts no frame.
        for (int i = 0; i < 5; ++i)
            progress.frame("Space", 190.0f + static_cast<float>(i) * 0.5f, t0 + milliseconds(100 * i));
        for (int i = 1; i <= 3; ++i)
            progress.frame("WaterIsland", 192.0f + static_cast<float>(i), t0 + milliseconds(400 + 500 * i));
        progress.end(196.0f);
        progress.finish();
    }
    const std::string text = readAll(file);
    std::fclose(file);
    EXPECT_EQ(text, "Space          beat  190.0 / 720      - fps\n"
                    "Space          beats  190.0 -  192.0       5 frames   10.0 fps\n"
                    "WaterIsland    beat  193.0 / 720      - fps\n"
                    "WaterIsland    beats  193.0 -  195.0       3 frames    2.0 fps\n"
                    "-              beat  196.0 / 720    3.7 fps on average\n");
}

TEST(ProgressLine, ACountedRunEndsWithEveryFrameDoneAndNoneBeyond)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    using namespace std::chrono;
    const auto t0 = ProgressLine::Clock::time_point{} + hours(1);
    {
        // A capture of beats [718, 720) at 10 frames per second: 7 frames, then the frame at
        // beat 720 that ends the show and is not encoded.
        ProgressLine progress(file, 720.0f);
        progress.setTotalFrames(7);
        for (int i = 0; i < 7; ++i)
            progress.frame("Vondrel", 718.0f + static_cast<float>(i) * 0.2667f, t0 + milliseconds(500 * i));
        progress.end(720.0f);
        progress.finish("Video written to show.mp4");
    }
    const std::string text = readAll(file);
    std::fclose(file);
    EXPECT_EQ(text, "Vondrel        beat  718.0 / 720      - fps  frame 1 / 7\n"
                    "Vondrel        beats  718.0 -  719.6       7 frames    2.0 fps\n"
                    "-              beat  720.0 / 720    2.0 fps  frame 7 / 7 on average\n"
                    "Video written to show.mp4\n");
}

TEST(ProgressLine, APartDrawnBelowFullSizeSaysAtWhatScale)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    using namespace std::chrono;
    const auto t0 = ProgressLine::Clock::time_point{} + hours(1);
    {
        ProgressLine progress(file, 720.0f);
        progress.showScales(true);
        const float scales[] = {1.0f, 0.75f, 0.5f, 0.75f, 0.75f};
        for (int i = 0; i < 5; ++i)
            progress.frame("Space", 100.0f + static_cast<float>(i), t0 + milliseconds(100 * i), scales[i]);
        progress.frame("WaterIsland", 200.0f, t0 + milliseconds(500), 1.0f);
        progress.end(201.0f);
        progress.finish();
    }
    const std::string text = readAll(file);
    std::fclose(file);
    EXPECT_NE(text.find("Space          beats  100.0 -  104.0       5 frames   10.0 fps  scale 0.75 median, 0.5 min\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("1 frames   10.0 fps  scale 1 median, 1 min\n"), std::string::npos) << text;
}
