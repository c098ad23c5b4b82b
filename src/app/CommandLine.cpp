/*
 * Turns the program's arguments into the fields of CommandLine and lays those that are settings
 * over an ApplicationSettings record. parse() reads the arguments from left to right, converts
 * values with the small helpers at the top, and then checks which options may stand together, so
 * those checks do not depend on the order of the options. applyTo() comes after it and reads what
 * parse() stored; an empty optional there means the option was not given. Wrong input comes back
 * as false with a message in the caller's string, and nothing here prints.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>

namespace {

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves ptr short of the end and fails, though value already holds 12. Empty text, leading
// spaces and a leading plus sign fail too, as does a number too large for an int.
bool parseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseInt64(const std::string& text, std::int64_t& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// from_chars ignores the locale, so the decimal sign is a point on any system. It also reads "inf"
// and "nan" as numbers; isfinite() turns those away, so callers can compare the result with plain
// < and >.
bool parseDouble(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseSize(const std::string& text, int& width, int& height)
{
    // "1280x720" splits at index 4 into "1280" and "720". A second x, as in "1280x720x2", leaves
    // "720x2" for the height, which parseInt refuses.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    // The outputs are written before the limits are tested, so they may hold refused numbers after
    // a false result; parse() passes locals for that reason.
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

// "FIRST:LAST", whole frame numbers with 0 <= FIRST < LAST.
bool parseFrameRange(const std::string& text, CommandLine::FrameRange& range)
{
    // "0:300" gives first 0 and last 300, a range of 300 frames because last is excluded. "5:5"
    // would be empty and is refused.
    const size_t colon = text.find(':');
    return colon != std::string::npos && parseInt64(text.substr(0, colon), range.first) &&
           parseInt64(text.substr(colon + 1), range.last) && range.first >= 0 && range.last > range.first;
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test has to come first: with a shorter text the unsigned subtraction would wrap
    // round and compare() would throw. Case counts, so ".MKV" does not end with ".mkv".
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// x264's presets, fastest first.
constexpr const char* kPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                    "medium",    "slow",      "slower",   "veryslow", "placebo"};

// Enough pictures for any review; more is a typing mistake that would fill a disk.
constexpr size_t kMaxFrames = 100000;

} // namespace

// Splits the text at commas and reads an item without a colon as one beat, the others as ranges:
// "8,0:48:16" gives 8, 0, 16, 32. Neither sorting nor removal of duplicates takes place. On
// success the list holds at least one beat, since an empty item fails and a valid range yields at
// least FROM. After a failure it may hold the items read so far.
bool CommandLine::parseBeatList(const std::string& text, std::vector<double>& beats, std::string& error)
{
    beats.clear();
    size_t start = 0;
    // The <= lets an empty last item be seen: for "8," start becomes 2, equal to the size, and the
    // empty item is refused instead of being dropped silently. Empty text is refused the same way.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string item = text.substr(start, comma - start);
        start = comma + 1;
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            double beat = 0.0;
            if (!parseDouble(item, beat) || beat < 0.0) {
                error = "--frames: \"" + item + "\" is not a beat number of 0 or more";
                return false;
            }
            beats.push_back(beat);
        } else {
            const size_t colon2 = item.find(':', colon + 1);
            double from = 0.0, to = 0.0, step = 0.0;
            // Exactly two colons are wanted, so "0:8" and "0:8:2:1" both fail here before any
            // number is used.
            if (colon2 == std::string::npos || item.find(':', colon2 + 1) != std::string::npos ||
                !parseDouble(item.substr(0, colon), from) || !parseDouble(item.substr(colon + 1, colon2 - colon - 1), to) ||
                !parseDouble(item.substr(colon2 + 1), step)) {
                error = "--frames: \"" + item + "\" is not a range FROM:TO:STEP";
                return false;
            }
            // A step of zero or less would keep the beats from ever reaching TO, and the loop
            // below ends at TO.
            if (from < 0.0 || step <= 0.0 || to <= from) {
                error = "--frames: the range \"" + item + "\" needs 0 <= FROM < TO and STEP > 0";
                return false;
            }
            // Beats from the index, never accumulated: 0:192:0.1 lands on every tenth exactly.
            for (double n = 0.0;; n += 1.0) {
                // For 0:48:16 the beats are 0, 16 and 32; n = 3 gives 48, which is TO and ends the
                // range.
                const double beat = from + n * step;
                if (beat >= to)
                    break;
                // Tested before the push, so a range such as 0:1000000:0.001 stops at the limit
                // instead of first filling memory with a billion beats.
                if (beats.size() >= kMaxFrames) {
                    error = "--frames: more than " + std::to_string(kMaxFrames) + " frames";
                    return false;
                }
                beats.push_back(beat);
            }
        }
        // Covers the single beats, which are pushed without a test of their own; a range cannot
        // get past the limit above.
        if (beats.size() > kMaxFrames) {
            error = "--frames: more than " + std::to_string(kMaxFrames) + " frames";
            return false;
        }
        if (comma == text.size())
            break;
    }
    return true;
}

// The float overload of to_chars picks the shortest digits that identify the float, so a parameter
// widened to double would bring back the long form. The characters end at the returned pointer,
// with no terminating zero, which is why the string is built from the two pointers.
std::string CommandLine::beatName(float beat)
{
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, beat);
    return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

// One literal with static lifetime, so the pointer stays valid and nobody frees it. The limits and
// names in the text are typed out by hand and have to follow parse() and the defaults of the
// fields. In its --frames example, 0:192:16 stands for 12 beats, 0 to 176, so 8,100,0:192:16 makes
// 14. At --fps 30 its capture formula puts frames 160 / 1800, about 0.089 beats, apart.
const char* CommandLine::usage()
{
    return "Usage: tessarine [options]\n"
           "\n"
           "Photosensitivity warning: the show has bright flashes (a burst of light at 0:12, light\n"
           "balls strobing round the machine from 3:07 to 3:12, a white-out at 3:36, glows and\n"
           "sparks on the beat). --reduce-flashing, or \"Reduce flashing\" in the settings dialog,\n"
           "calms the light balls and turns the burst and the white-out into quick fades.\n"
           "\n"
           "With no options: the settings dialog, then the show in a window or full screen.\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and build and exit\n"
           "  --no-dialog            skip the settings dialog; use the defaults and the options below\n"
           "  --headless             no display needed (offscreen EGL, silent audio); implies --no-dialog\n"
           "  --windowed             play in a window\n"
           "  --fullscreen           play full screen\n"
           "  --size WxH             window or screen size, for example 1280x720\n"
           "  --vsync, --no-vsync    wait or do not wait for the display's refresh\n"
           "  --samples N            multisampling: 1, 2, 4 or 8\n"
           "  --scale S              draw the scene at S (0.25 to 1) of the window's size and scale it up;\n"
           "                         also for --frame, --frames and --capture, which otherwise draw at 1\n"
           "  --no-dynamic-resolution\n"
           "                         play at full size always (by default a live show draws smaller,\n"
           "                         down to half the size, when frames take longer than their budget)\n"
           "  --upscaler F           how a smaller picture is scaled up: edge (edge-directed, sharpened;\n"
           "                         the default) or bilinear\n"
           "  --reduce-flashing      soften the flashes: white-outs and bursts become quick fades\n"
           "  --start-beat B         start the show (and the music) at beat B\n"
           "  --end-beat E           end the show at beat E\n"
           "  --frame B --output F   render the single frame at beat B to the PNG file F and exit\n"
           "  --frames LIST --output DIR\n"
           "                         render the frames at several beats to DIR/<beat>.png and exit;\n"
           "                         LIST is beats and ranges FROM:TO:STEP (TO excluded): 8,100,0:192:16\n"
           "  --capture F [--fps N]  render every frame offline and encode a video with the music to F;\n"
           "                         frame n sits at beat B + n * 160 / (60 * N) from the start beat B\n"
           "  --crf Q, --preset P    the capture's H.264 quality (0-51, default 18; lower is better) and\n"
           "                         x264 preset (ultrafast ... veryslow, default veryfast)\n"
           "  --lossless             encode the capture with FFV1 and FLAC instead (F: .mkv or .nut)\n"
           "  --segment FIRST:LAST   with --capture: render only frames [FIRST, LAST), without sound\n"
           "  --join LIST            with --capture: put the segments named in the ffmpeg concat script\n"
           "                         LIST together without encoding them again and add the music\n"
           "  --frame-count          print the number of frames of the capture the options describe\n"
           "  --data-checksum        print the checksum of the data tree and exit\n"
           "  --loop                 play the show again and again until Escape or the close box\n"
           "  --data DIR             play the data tree in DIR (default: beside the program, else the\n"
           "                         installed one; the environment variable TESSARINE_DATA may name it)\n"
           "  --log FILE             write the log to FILE (default: log.txt in the working folder, or\n"
           "                         ~/.local/state/tessarine/log.txt where that cannot be written)\n"
           "  --dev                  maker mode: keys pause, jump and loop, a readout shows where the\n"
           "                         show is, shaders and part parameters reload when saved\n"
           "  --dev-data DIR         the data tree whose shaders/ and params/ maker mode watches\n"
           "                         (default, playing a build tree's data: the repository's data/)\n"
           "  --measure              wait for every frame to be rendered and write its times to log.txt\n"
           "  --audit-gl             check every state and bind call against GL's own state and count\n"
           "                         in log.txt those that changed nothing (slow; for benchmarks)\n"
           "  --time-passes          --measure, and log what each pass of a frame took (slow)\n"
           "\n"
           "Exit status: 0 when the show ran, 1 when start-up failed or a picture or video could not be\n"
           "written (a capture cut short included), 2 on a bad command line.\n";
}

// Expects the options alone: a program name at the front would be reported as an unknown option.
// The loop fills the fields and the tests after it look at combinations, stopping at the first
// that fails. When an option is repeated the later value replaces the earlier one. After a false
// result the fields may be partly filled and are not meant to be used.
bool CommandLine::parse(const std::vector<std::string>& args, std::string& error)
{
    // Moves i on to the value, so the loop's own ++i then steps past it and the value is not read
    // as an option. The next argument is taken whatever it looks like: "--start-beat -1" gets its
    // value here and is refused by the range test.
    auto needValue = [&](size_t& i, std::string& value) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    // Remembers that --crf or --preset was given. The fields cannot tell, because "--crf 18"
    // leaves the same value as the default.
    bool x264Options = false;
    for (size_t i = 0; i < args.size(); ++i) {
        // This reference keeps naming the option after needValue() has moved i, so messages can
        // use arg while args[i] is by then the value.
        const std::string& arg = args[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--no-dialog") {
            noDialog = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--measure") {
            measure = true;
        } else if (arg == "--audit-gl") {
            auditGL = true;
        } else if (arg == "--time-passes") {
            timePasses = true;
            measure = true;
        } else if (arg == "--reduce-flashing") {
            reduceFlashing = true;
        } else if (arg == "--windowed") {
            // Stores a definite false, which differs from an empty optional: applyTo() then
            // overrides the dialog's choice instead of leaving it. The same holds for --no-vsync.
            fullscreen = false;
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--vsync") {
            verticalSync = true;
        } else if (arg == "--no-vsync") {
            verticalSync = false;
        } else if (arg == "--size") {
            // Read into locals so that width and height are set together or not at all; applyTo()
            // tests width and then reads both.
            int w = 0, h = 0;
            if (!needValue(i, value))
                return false;
            if (!parseSize(value, w, h)) {
                error = "--size takes WIDTHxHEIGHT, for example 1280x720 (got \"" + value + "\")";
                return false;
            }
            width = w;
            height = h;
        } else if (arg == "--samples") {
            int n = 0;
            if (!needValue(i, value))
                return false;
            if (!parseInt(value, n) || (n != 1 && n != 2 && n != 4 && n != 8)) {
                error = "--samples takes 1, 2, 4 or 8 (got \"" + value + "\")";
                return false;
            }
            samples = n;
        } else if (arg == "--scale") {
            double s = 0.0;
            if (!needValue(i, value))
                return false;
            if (!parseDouble(value, s) || !(s >= 0.25 && s <= 1.0)) {
                error = "--scale takes a number from 0.25 to 1 (got \"" + value + "\")";
                return false;
            }
            // applyTo() does not carry the scale or the upscaler into the settings; they are read
            // from these fields.
            scale = s;
        } else if (arg == "--no-dynamic-resolution") {
            noDynamicResolution = true;
        } else if (arg == "--upscaler") {
            if (!needValue(i, value))
                return false;
            if (value != "edge" && value != "bilinear") {
                error = "--upscaler takes edge or bilinear (got \"" + value + "\")";
                return false;
            }
            upscaler = value;
        } else if (arg == "--start-beat" || arg == "--end-beat" || arg == "--frame") {
            // The three options share one test, and the conditional expression below picks the
            // optional itself, so the assignment lands in the field the option names. "--frame 0"
            // stores 0.0 and still counts as given, because the optional then has a value.
            double beat = 0.0;
            if (!needValue(i, value))
                return false;
            if (!parseDouble(value, beat) || beat < 0.0) {
                error = arg + " takes a beat number of 0 or more (got \"" + value + "\")";
                return false;
            }
            (arg == "--start-beat" ? startBeat : arg == "--end-beat" ? endBeat : frameBeat) = beat;
        } else if (arg == "--frames") {
            if (!needValue(i, value))
                return false;
            // The list is cleared first, so a second --frames replaces the first. As success
            // leaves at least one beat, the checks below can take an empty frameBeats to mean the
            // option was not given.
            if (!parseBeatList(value, frameBeats, error))
                return false;
        } else if (arg == "--output") {
            if (!needValue(i, output))
                return false;
        } else if (arg == "--dev") {
            dev = true;
        } else if (arg == "--dev-data") {
            if (!needValue(i, devData))
                return false;
        } else if (arg == "--data" || arg == "--log") {
            if (!needValue(i, arg == "--data" ? dataFolder : logFile))
                return false;
            // args[i] is the value now. An empty name is refused because it would look the same as
            // leaving the option out.
            if (args[i].empty()) {
                error = arg + " needs a " + (arg == "--data" ? "folder" : "file") + " name";
                return false;
            }
        } else if (arg == "--loop") {
            loop = true;
        } else if (arg == "--capture") {
            if (!needValue(i, capture))
                return false;
        } else if (arg == "--segment") {
            // A local, so a refused range does not leave segment holding a value.
            CommandLine::FrameRange range;
            if (!needValue(i, value))
                return false;
            if (!parseFrameRange(value, range)) {
                error = "--segment takes FIRST:LAST, frame numbers with 0 <= FIRST < LAST (got \"" + value + "\")";
                return false;
            }
            segment = range;
        } else if (arg == "--join") {
            if (!needValue(i, join))
                return false;
        } else if (arg == "--lossless") {
            lossless = true;
        } else if (arg == "--crf") {
            x264Options = true;
            if (!needValue(i, value))
                return false;
            if (!parseInt(value, crf) || crf < 0 || crf > 51) {
                error = "--crf takes a whole number from 0 to 51 (got \"" + value + "\")";
                return false;
            }
        } else if (arg == "--preset") {
            x264Options = true;
            if (!needValue(i, preset))
                return false;
            // The comparison is between a C string and a std::string, so it goes by the text and
            // not by the pointers.
            if (std::find(std::begin(kPresets), std::end(kPresets), preset) == std::end(kPresets)) {
                error = "--preset takes one of ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, "
                        "veryslow, placebo (got \"" + preset + "\")";
                return false;
            }
        } else if (arg == "--frame-count") {
            frameCount = true;
        } else if (arg == "--data-checksum") {
            dataChecksum = true;
        } else if (arg == "--fps") {
            if (!needValue(i, value))
                return false;
            if (!parseInt(value, fps) || fps < 1 || fps > 240) {
                error = "--fps takes a whole number from 1 to 240 (got \"" + value + "\")";
                return false;
            }
        } else {
            // Words without dashes end up here too: there are no positional arguments.
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // From here on whole combinations are tested, which has to wait until the last argument is
    // read: "--output a.png --frame 8" is as good as the reverse order.
    if (frameBeat && !frameBeats.empty()) {
        error = "--frame and --frames do not go together";
        return false;
    }
    if (frameBeat && output.empty()) {
        error = "--frame needs --output FILE.png";
        return false;
    }
    if (!frameBeats.empty() && output.empty()) {
        error = "--frames needs --output DIR";
        return false;
    }
    // The counterpart of the two tests above: a picture needs a target, and a target needs a
    // picture. A video's file is named by --capture instead.
    if (!output.empty() && !rendersStills()) {
        error = "--output goes with --frame B or --frames LIST";
        return false;
    }
    if (rendersStills() && !capture.empty()) {
        error = "--capture does not go with --frame or --frames";
        return false;
    }
    if (dev && (rendersStills() || !capture.empty())) {
        error = "--dev plays live: it does not go with --frame, --frames or --capture";
        return false;
    }
    // Repeating needs a live show with an end, so the modes that write files and maker mode, with
    // its own keys for looping, are ruled out.
    if (loop && (rendersStills() || !capture.empty() || dev)) {
        error = "--loop plays live: it does not go with --frame, --frames, --capture or --dev";
        return false;
    }
    if (!devData.empty() && !dev) {
        error = "--dev-data goes with --dev";
        return false;
    }
    // With both options given and no capture, the message names --segment; the clash between the
    // two is tested next.
    if ((segment || !join.empty()) && capture.empty()) {
        error = std::string(segment ? "--segment" : "--join") + " goes with --capture FILE";
        return false;
    }
    if (segment && !join.empty()) {
        error = "--segment and --join do not go together";
        return false;
    }
    if ((lossless || x264Options) && capture.empty()) {
        error = "--lossless, --crf and --preset go with --capture FILE";
        return false;
    }
    if (lossless && x264Options) {
        error = "--crf and --preset set H.264: they do not go with --lossless";
        return false;
    }
    // FFV1 does not fit every container, so the name's ending is tested before any rendering
    // starts. The match is exact, and "show.MKV" is refused.
    if (lossless && !capture.empty() && !endsWith(capture, ".mkv") && !endsWith(capture, ".nut")) {
        error = "--lossless writes FFV1, which needs a Matroska (.mkv) or NUT (.nut) file (got \"" + capture + "\")";
        return false;
    }
    // Runs only when both ends are given. Equal beats are refused as well, since 16 to 16 would
    // leave nothing to play.
    if (startBeat && endBeat && *endBeat <= *startBeat) {
        error = "--end-beat must be after --start-beat";
        return false;
    }
    return true;
}

// Call it after a successful parse() and after the dialog or defaults have filled the record, as
// later writes win. The order inside matters too: the full-screen choice comes first and the modes
// that need a window overrule it, so "--fullscreen --headless" ends with full screen off.
void CommandLine::applyTo(ApplicationSettings& settings) const
{
    if (fullscreen)
        settings.fullscreen = *fullscreen;
    if (verticalSync)
        settings.verticalSync = *verticalSync;
    // Testing width is enough because parse() sets both sizes together; reading an empty height
    // would be undefined.
    if (width) {
        settings.width = *width;
        settings.height = *height;
    }
    if (samples)
        settings.samples = *samples;
    // This flag and the next work in one direction: given, they force the setting, and left out
    // they keep what the record has.
    if (noDynamicResolution)
        settings.dynamicResolution = false;
    if (reduceFlashing)
        settings.reduceFlashing = true;
    // Maker mode merely prefers a window, so an explicit --fullscreen stands, unlike in the modes
    // below.
    if (dev && !fullscreen)
        settings.fullscreen = false;
    // Nothing to see full screen without a display, and rendering to files wants the exact size.
    if (headless || rendersStills() || !capture.empty())
        settings.fullscreen = false;
}
