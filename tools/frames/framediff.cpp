// Compares a rendered frame with its reference within a tolerance; writes a picture of
// the difference on request. Exit 0 within the tolerance, 1 past it, 2 on bad input.
#include "FrameDiff.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    std::string reference, rendered, diffPath;
    frames::Tolerance tolerance;
    // Options may stand before, between or after the two names. Plain arguments fill `reference`
    // first and `rendered` second, so their order decides which picture is the standard.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--diff" && i + 1 < argc) {
            diffPath = argv[++i];
        } else if (arg == "--threshold" && i + 1 < argc) {
            tolerance.threshold = std::atoi(argv[++i]);
        } else if (arg == "--fraction" && i + 1 < argc) {
            tolerance.allowedFraction = std::atof(argv[++i]);
        } else if (reference.empty()) {
            reference = arg;
        } else if (rendered.empty()) {
            rendered = arg;
        } else {
            // A third name empties `reference`, so the check after the loop prints the usage for
            // too many names as well as for too few.
            reference.clear();
            break;
        }
    }
    if (reference.empty() || rendered.empty()) {
        std::fprintf(stderr, "usage: framediff REFERENCE.png RENDERED.png [--diff OUT.png] [--threshold N] "
                             "[--fraction F]\n");
        return 2;
    }
    DecodedImage a, b;
    if (!frames::readPicture(reference, a)) {
        std::fprintf(stderr, "framediff: unable to read %s\n", reference.c_str());
        return 2;
    }
    if (!frames::readPicture(rendered, b)) {
        std::fprintf(stderr, "framediff: unable to read %s\n", rendered.c_str());
        return 2;
    }
    const frames::FrameDiff diff = frames::compareFrames(a, b, tolerance);
    // The limit itself passes: in a 1000x1000 picture with the default fraction of 0.005, 5000
    // marked pixels are ok and 5001 are not.
    const bool ok = diff.within(tolerance);
    std::printf("%s: %s: %s\n", rendered.c_str(), frames::describe(diff, tolerance).c_str(), ok ? "ok" : "DIFFERENT");
    // The picture is written whether or not the frames match. Failing to save it returns 2 even
    // when they do, but the result line has been printed by then.
    if (!diffPath.empty() && !frames::writePicture(diffPath, frames::diffPicture(a, b, tolerance))) {
        std::fprintf(stderr, "framediff: unable to write %s\n", diffPath.c_str());
        return 2;
    }
    return ok ? 0 : 1;
}
