#pragma once

#include "FlashAnalyser.h"

#include "imagelib/Image.h"

#include <string>
#include <vector>

namespace flash {

// A labelled line across the strip, such as where a part of the show begins.
struct Mark
{
    double seconds = 0.0;
    std::string label;
};

struct TimelineSettings
{
    std::string title;
    // Where the first analysed second sits on the strip, and how long the strip is (0: as
    // long as what was analysed).
    double offsetSeconds = 0.0;
    double lengthSeconds = 0.0;
    std::vector<Mark> marks;
};

// A strip of flashes per second: general flashes as grey bars, red flashes as red bars
// beside them, failing seconds on a dark red ground, the limit as a yellow line.
img::Image drawTimeline(const std::vector<SecondReport>& seconds, const Thresholds& thresholds,
                        const TimelineSettings& settings);

// The worst window's last frame, darkened, with each pixel that made two transitions or more
// in the window coloured by how many (yellow up to the limit's flashes, red past it) and the
// field that flashed outlined in blue.
img::Image drawFlashMap(const WorstWindow& worst, int width, int height, const Field& field,
                        const Thresholds& thresholds);

} // namespace flash
