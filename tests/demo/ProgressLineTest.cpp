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
        // the frame past the end, drawn by no part.
        for (int i = 0; i < 5; ++i)
            progress.frame("Space", 190.0f + static_cast<float>(i) * 0.5f, t0 + milliseconds(100 * i));
        for (int i = 1; i <= 3; ++i)
            progress.frame("WaterIsland", 192.0f + static_cast<float>(i), t0 + milliseconds(400 + 500 * i));
        progress.frame("", 196.0f, t0 + milliseconds(2000));
        progress.finish();
    }
    const std::string text = readAll(file);
    std::fclose(file);
    EXPECT_EQ(text, "Space          beat  190.0 / 720      - fps\n"
                    "Space          beats  190.0 -  192.0       5 frames   10.0 fps\n"
                    "WaterIsland    beat  193.0 / 720      - fps\n"
                    "WaterIsland    beats  193.0 -  195.0       3 frames    2.0 fps\n"
                    "-              beat  196.0 / 720      - fps\n"
                    "-              beat  196.0 / 720    4.0 fps on average\n");
}
