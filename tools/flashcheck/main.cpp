// Counts the flashes of a video or a folder of frames against the accessibility thresholds
// and says, second by second, whether it is safe to watch. Exit 0 when every second passes,
// 1 when one fails, 2 on bad input.
#include "FlashAnalyser.h"
#include "FlashTimeline.h"
#include "FrameSource.h"

#include "imagelib/ImageWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: flashcheck [options] VIDEO|FOLDER\n"
    "  --fps N          frames per second (default 30); a video is resampled to it\n"
    "  --field WxH      the 10 degree field in pixels (default: a third of the height, 4:3)\n"
    "  --timeline F.png a strip of flashes per second\n"
    "  --title TEXT     the strip's title\n"
    "  --offset S       time of the first frame, in seconds, for the report and the strip\n"
    "  --length S       length of the strip in seconds (default: what was analysed)\n"
    "  --mark S[:TEXT]  a labelled line on the strip at S seconds (repeatable)\n"
    "  --map F.png      the worst window's last frame, its flashing pixels coloured\n"
    "  --quiet          only the summary line\n"
    "A FOLDER holds PNG frames (in the order of its index.txt when it has one).\n";

// The whole text has to be a number: "12s" stops before the end and is refused, as is empty text.
// from_chars also reads "inf" and "nan", hence the isfinite test.
bool parseNumber(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Returns the exit code for bad input, so main can print the problem and leave in one statement.
int usage(const std::string& problem)
{
    std::fprintf(stderr, "flashcheck: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string input, timelinePath, mapPath;
    int fps = 30;
    flash::Field field;
    flash::TimelineSettings timeline;
    bool quiet = false;
    // An option with a value is handled together with the argument after it, and the ++i at the
    // bottom steps over that value. Branches that use a single argument `continue` past that step.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--quiet") {
            // Options without a value are matched before the test for a missing one, so --quiet
            // may be the last argument.
            quiet = true;
            continue;
        } else if (arg.rfind("--", 0) == 0 && !hasValue) {
            return usage(arg + " needs a value");
        } else if (arg == "--fps") {
            if (!parseInt(value, fps) || fps < 1 || fps > flash::FlashAnalyser::MAX_FPS)
                return usage("--fps takes 1 to " + std::to_string(flash::FlashAnalyser::MAX_FPS));
        } else if (arg == "--field") {
            // "320x240" splits at index 3 into 320 and 240. Both halves must be whole numbers of 1
            // or more.
            const size_t x = value.find('x');
            if (x == std::string::npos || !parseInt(value.substr(0, x), field.width) ||
                !parseInt(value.substr(x + 1), field.height) || field.width < 1 || field.height < 1)
                return usage("--field takes WIDTHxHEIGHT");
        } else if (arg == "--timeline") {
            timelinePath = value;
        } else if (arg == "--map") {
            mapPath = value;
        } else if (arg == "--title") {
            timeline.title = value;
        } else if (arg == "--offset" || arg == "--length") {
            // Both options share one check; the conditional then picks which setting receives the
            // value.
            double seconds = 0.0;
            if (!parseNumber(value, seconds) || seconds < 0.0)
                return usage(arg + " takes seconds of 0 or more");
            (arg == "--offset" ? timeline.offsetSeconds : timeline.lengthSeconds) = seconds;
        } else if (arg == "--mark") {
            // "12.5:Part two" gives a mark at 12.5 s labelled "Part two". Only the first colon
            // splits, so the label may hold more of them, and without a colon the whole value is
            // the time.
            const size_t colon = value.find(':');
            flash::Mark mark;
            if (!parseNumber(value.substr(0, colon), mark.seconds))
                return usage("--mark takes SECONDS[:TEXT]");
            if (colon != std::string::npos)
                mark.label = value.substr(colon + 1);
            timeline.marks.push_back(mark);
        } else if (arg.rfind("--", 0) == 0) {
            return usage("unknown option " + arg);
        } else if (input.empty()) {
            input = arg;
            continue;
        } else {
            return usage("one video or folder at a time");
        }
        ++i;
    }
    if (input.empty())
        return usage("no video or folder given");

    std::string error;
    std::error_code ec;
    // A folder takes no fps here: its pictures are used one for one and --fps only says how fast
    // they follow each other. A path that does not exist is no directory either, so it goes to
    // ffmpeg and fails there.
    std::unique_ptr<flash::FrameSource> frames = std::filesystem::is_directory(input, ec)
                                                     ? flash::openFolder(input, error)
                                                     : flash::openVideo(input, fps, error);
    if (!frames) {
        std::fprintf(stderr, "flashcheck: %s\n", error.c_str());
        return 2;
    }
    // --field refuses anything below 1, so a width of 0 means that the option was not given. The
    // default depends on the frame height, which is known only once the source is open.
    if (field.width == 0)
        field = flash::Field::forHeight(frames->height());
    flash::FlashAnalyser analyser(frames->width(), frames->height(), fps, field);
    // The window is asked for before any frame is added, and only when a map will be drawn from
    // it.
    analyser.keepWorstWindow(!mapPath.empty());
    std::printf("flashcheck: %s: %dx%d at %d fps; field %dx%d, flashes count over %lld pixels of one field\n",
                input.c_str(), frames->width(), frames->height(), fps, field.width, field.height,
                static_cast<long long>(analyser.areaThreshold()));
    std::vector<uint8_t> rgb;
    while (frames->next(rgb))
        analyser.addFrame(rgb.data());
    // next() returns false both at the end and on an error, so this must be checked before any
    // verdict; otherwise a video that broke off halfway could be reported as a pass.
    if (!frames->error().empty()) {
        std::fprintf(stderr, "flashcheck: %s\n", frames->error().c_str());
        return 2;
    }
    if (analyser.frames() == 0) {
        std::fprintf(stderr, "flashcheck: %s holds no frames\n", input.c_str());
        return 2;
    }

    const flash::Thresholds& thresholds = analyser.thresholds();
    if (!quiet) {
        std::printf("%8s %8s %8s\n", "second", "general", "red");
        // Seconds without a flash are left out of the table. Times are shown with the offset
        // added: second 3 with --offset 60 prints as 63.
        for (const flash::SecondReport& s : analyser.seconds())
            if (s.generalFlashes > 0 || s.redFlashes > 0)
                std::printf("%8g %8d %8d%s\n", s.second + timeline.offsetSeconds, s.generalFlashes, s.redFlashes,
                            s.fails(thresholds) ? "  FAIL" : "");
    }
    // Worked out apart from the table, so --quiet changes what is printed but not the verdict.
    bool fails = false;
    for (const flash::SecondReport& s : analyser.seconds())
        fails = fails || s.fails(thresholds);
    std::printf("flashcheck: %d frames, %s: %s\n", analyser.frames(),
                flash::summarise(analyser.seconds(), thresholds, timeline.offsetSeconds).c_str(),
                fails ? "FAIL" : "pass");
    // The pictures are written after the summary, so the verdict is already printed if one of them
    // cannot be saved. The exit code is then 2, whatever the verdict was.
    if (!timelinePath.empty() &&
        !img::writePNG(timelinePath, flash::drawTimeline(analyser.seconds(), thresholds, timeline))) {
        std::fprintf(stderr, "flashcheck: unable to write %s\n", timelinePath.c_str());
        return 2;
    }
    if (!mapPath.empty()) {
        const flash::WorstWindow& worst = analyser.worstWindow();
        // A negative frame means there is no window to describe; the map is written all the same.
        // Otherwise the frame number becomes a time: frame 45 at 30 fps with an offset of 10 gives
        // 11.50 s.
        if (worst.frame >= 0)
            std::printf("flashcheck: worst window ends at %.2f s: %d %s flashes\n",
                        worst.frame / double(fps) + timeline.offsetSeconds, worst.flashes, worst.red ? "red" : "general");
        if (!img::writePNG(mapPath, flash::drawFlashMap(worst, analyser.width(), analyser.height(), field, thresholds))) {
            std::fprintf(stderr, "flashcheck: unable to write %s\n", mapPath.c_str());
            return 2;
        }
    }
    return fails ? 1 : 0;
}
