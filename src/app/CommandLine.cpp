#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace {

bool parseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseDouble(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseSize(const std::string& text, int& width, int& height)
{
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= 16384 && height <= 16384;
}

} // namespace

const char* CommandLine::usage()
{
    return "Usage: tessarine [options]\n"
           "\n"
           "With no options: the settings dialog, then the show in a window or full screen.\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --no-dialog            skip the settings dialog; use the defaults and the options below\n"
           "  --headless             no display needed (offscreen EGL, silent audio); implies --no-dialog\n"
           "  --windowed             play in a window\n"
           "  --fullscreen           play full screen\n"
           "  --size WxH             window or screen size, for example 1280x720\n"
           "  --vsync, --no-vsync    wait or do not wait for the display's refresh\n"
           "  --samples N            multisampling: 1, 2, 4 or 8\n"
           "  --start-beat B         start the show (and the music) at beat B\n"
           "  --end-beat E           end the show at beat E\n"
           "  --frame B --output F   render the single frame at beat B to the PNG file F and exit\n"
           "  --capture F [--fps N]  render every frame offline and encode a video with the music to F\n"
           "\n"
           "Exit status: 0 when the show ran, 1 when start-up failed, 2 on a bad command line.\n";
}

bool CommandLine::parse(const std::vector<std::string>& args, std::string& error)
{
    auto needValue = [&](size_t& i, std::string& value) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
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
        } else if (arg == "--windowed") {
            fullscreen = false;
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--vsync") {
            verticalSync = true;
        } else if (arg == "--no-vsync") {
            verticalSync = false;
        } else if (arg == "--size") {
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
        } else if (arg == "--start-beat" || arg == "--end-beat" || arg == "--frame") {
            double beat = 0.0;
            if (!needValue(i, value))
                return false;
            if (!parseDouble(value, beat) || beat < 0.0) {
                error = arg + " takes a beat number of 0 or more (got \"" + value + "\")";
                return false;
            }
            (arg == "--start-beat" ? startBeat : arg == "--end-beat" ? endBeat : frameBeat) = beat;
        } else if (arg == "--output") {
            if (!needValue(i, output))
                return false;
        } else if (arg == "--capture") {
            if (!needValue(i, capture))
                return false;
        } else if (arg == "--fps") {
            if (!needValue(i, value))
                return false;
            if (!parseInt(value, fps) || fps < 1 || fps > 240) {
                error = "--fps takes a whole number from 1 to 240 (got \"" + value + "\")";
                return false;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    if (frameBeat && output.empty()) {
        error = "--frame needs --output FILE.png";
        return false;
    }
    if (!output.empty() && !frameBeat) {
        error = "--output goes with --frame B";
        return false;
    }
    if (startBeat && endBeat && *endBeat <= *startBeat) {
        error = "--end-beat must be after --start-beat";
        return false;
    }
    return true;
}

void CommandLine::applyTo(ApplicationSettings& settings) const
{
    if (fullscreen)
        settings.fullscreen = *fullscreen;
    if (verticalSync)
        settings.verticalSync = *verticalSync;
    if (width) {
        settings.width = *width;
        settings.height = *height;
    }
    if (samples)
        settings.samples = *samples;
    // Nothing to see full screen without a display, and rendering to files wants the exact size.
    if (headless || frameBeat || !capture.empty())
        settings.fullscreen = false;
}
