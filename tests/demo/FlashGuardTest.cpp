// The show's brightest stretches against the flash thresholds, rendered small at 30 frames a
// second: the belt bursting out at beat 32 and the blast's white-out at 576, as made and with
// flashes reduced; with flashes reduced also the light balls round the walking machine and along
// the pipes, which strobe as made. A change that makes a flash faster or wider fails here.
#include "flashcheck/FlashAnalyser.h"
#include "flashcheck/FrameSource.h"

#include "support/LogCapture.h"
#include "support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Stretch
{
    const char* what;
    double from;
    double to;
};

// Beats on the capture's own grid: frame n of a 30 fps video is at beat n * 160 / 1800.
const Stretch kBurst = {"the belt's burst", 28.0, 40.0};
const Stretch kBlast = {"the blast", 572.0, 588.0};
const Stretch kMachineBalls = {"the light balls round the machine", 496.0, 512.0};
const Stretch kPipeBalls = {"the light balls along the pipes", 560.0, 570.0};
constexpr const char* kStep = "0.0888888888888889";

struct Result
{
    std::string what;
    std::vector<flash::SecondReport> seconds;
    flash::Thresholds thresholds;
    float steepestMeanChange = 0.0f;

    bool fails() const
    {
        for (const flash::SecondReport& s : seconds)
            if (s.fails(thresholds))
                return true;
        return false;
    }
};

// Renders the stretches, in beat order, in one start-up and analyses each on its own.
std::vector<Result> renderAndAnalyse(const std::vector<Stretch>& stretches, bool reduced)
{
    TempDir dir;
    linkDataTree(dir.path());
    std::string frames;
    for (const Stretch& s : stretches)
        frames += (frames.empty() ? "" : ",") + std::to_string(s.from) + ":" + std::to_string(s.to) + ":" + kStep;
    std::vector<std::string> args = {"--headless", "--size", "160x90", "--frames", frames, "--output", "frames"};
    if (reduced)
        args.push_back("--reduce-flashing");
    ProgramRunner program;
    EXPECT_TRUE(program.start(args, dir.path()));
    EXPECT_EQ(program.wait(600), 0) << program.standardError();

    std::string error;
    const std::vector<std::string> files = flash::framesInFolder(dir.file("frames"), error);
    std::vector<Result> results;
    size_t next = 0;
    for (const Stretch& s : stretches) {
        // The index lists each picture's beat first; a stretch's pictures run up to its end.
        std::vector<std::string> own;
        for (; next < files.size(); ++next) {
            double beat = 0.0;
            std::istringstream(files[next].substr(0, files[next].rfind('.'))) >> beat;
            if (beat >= s.to)
                break;
            own.push_back(files[next]);
        }
        std::unique_ptr<flash::FrameSource> source = flash::openFolder(dir.file("frames"), own, error);
        EXPECT_TRUE(source) << s.what << ": " << error;
        if (!source)
            continue;
        flash::FlashAnalyser analyser(source->width(), source->height(), 30,
                                      flash::Field::forHeight(source->height()));
        std::vector<uint8_t> rgb;
        while (source->next(rgb))
            analyser.addFrame(rgb.data());
        EXPECT_EQ(analyser.frames(), int((s.to - s.from) * 1800.0 / 160.0 + 0.5)) << s.what << ": " << source->error();
        Result result{s.what, analyser.seconds(), analyser.thresholds(), 0.0f};
        for (const flash::SecondReport& second : result.seconds)
            result.steepestMeanChange = std::max(result.steepestMeanChange, second.steepestMeanChange);
        std::printf("%s%s: %s\n", s.what, reduced ? " (reduced)" : "",
                    flash::summarise(result.seconds, result.thresholds, s.from * 60.0 / 160.0).c_str());
        results.push_back(result);
    }
    return results;
}

} // namespace

TEST(FlashGuard, BrightestStretchesStayWithinTheFlashLimit)
{
    const std::vector<Result> made = renderAndAnalyse({kBurst, kBlast}, false);
    ASSERT_EQ(made.size(), 2u);
    for (const Result& r : made)
        EXPECT_FALSE(r.fails()) << r.what << ": " << flash::summarise(r.seconds, r.thresholds);
}

TEST(FlashGuard, ReducedFlashingKeepsTheStretchesWithinTheLimitAndSoftensTheWhiteOut)
{
    const std::vector<Result> reduced = renderAndAnalyse({kBurst, kMachineBalls, kPipeBalls, kBlast}, true);
    ASSERT_EQ(reduced.size(), 4u);
    for (const Result& r : reduced)
        EXPECT_FALSE(r.fails()) << r.what << ": " << flash::summarise(r.seconds, r.thresholds);
    // As made, the white-out changes the picture's mean luminance by 0.7 in one frame. The cut
    // into the blast's shot, from the dark rock to the sunlit sky, moves it by about 0.12 itself:
    // a step, not a flash, and what a quick fade must stay well under.
    EXPECT_LT(reduced[3].steepestMeanChange, 0.2f) << "the blast's white-out is a quick fade";
}
