#include "FlashTimeline.h"

#include "imagelib/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace flash {

namespace {

constexpr int kPlotWidth = 1080;
constexpr int kLeft = 34;
constexpr int kRight = 12;
constexpr int kTop = 30;
constexpr int kPlotHeight = 120;
constexpr int kBottom = 24;

const img::Color kGround{0.06f, 0.06f, 0.07f, 1.0f};
const img::Color kFailGround{0.35f, 0.04f, 0.04f, 1.0f};
const img::Color kGrid{0.16f, 0.16f, 0.18f, 1.0f};
const img::Color kGeneral{0.85f, 0.85f, 0.85f, 1.0f};
const img::Color kRed{0.95f, 0.15f, 0.1f, 1.0f};
const img::Color kLimit{1.0f, 0.85f, 0.1f, 1.0f};
const img::Color kMark{0.3f, 0.65f, 0.9f, 1.0f};
const img::Color kText{0.9f, 0.88f, 0.82f, 1.0f};

void fillRect(img::Image& image, int x0, int y0, int x1, int y1, const img::Color& color)
{
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width()), y1 = std::min(y1, image.height());
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            image.setPixel(x, y, color);
}

} // namespace

img::Image drawTimeline(const std::vector<SecondReport>& seconds, const Thresholds& thresholds,
                        const TimelineSettings& settings)
{
    const double length = settings.lengthSeconds > 0.0 ? settings.lengthSeconds
                                                       : std::max(1.0, settings.offsetSeconds + double(seconds.size()));
    int most = thresholds.flashLimit * 2;
    for (const SecondReport& s : seconds)
        most = std::max({most, s.generalFlashes, s.redFlashes});
    const double perSecond = kPlotWidth / length;
    const double perFlash = double(kPlotHeight) / most;
    const int baseline = kTop + kPlotHeight;
    const auto xAt = [&](double t) { return kLeft + int(std::lround(t * perSecond)); };
    const auto yAt = [&](double flashes) { return baseline - int(std::lround(flashes * perFlash)); };

    img::Image image(kLeft + kPlotWidth + kRight, kTop + kPlotHeight + kBottom, 3);
    fillRect(image, 0, 0, image.width(), image.height(), kGround);
    for (int n = 1; n <= most; ++n)
        fillRect(image, kLeft, yAt(n), kLeft + kPlotWidth, yAt(n) + 1, kGrid);

    for (const SecondReport& s : seconds) {
        const double t = settings.offsetSeconds + s.second;
        const int x0 = xAt(t), x1 = std::max(x0 + 1, xAt(t + 1.0));
        if (s.fails(thresholds))
            fillRect(image, x0, kTop, x1, baseline, kFailGround);
        // General flashes on the left of the second's column, red on the right; a narrow
        // column shows both over each other.
        const int middle = x1 - x0 >= 3 ? (x0 + x1) / 2 : x1;
        fillRect(image, x0, yAt(s.generalFlashes), std::max(x0 + 1, middle), baseline, kGeneral);
        fillRect(image, middle == x1 ? x0 : middle, yAt(s.redFlashes), x1, baseline, kRed);
    }
    for (const Mark& mark : settings.marks)
        fillRect(image, xAt(mark.seconds), kTop - 4, xAt(mark.seconds) + 1, baseline + 4, kMark);
    // The most flashes a second may have; a bar above the line fails.
    const int limitY = yAt(thresholds.flashLimit);
    for (int x = kLeft; x < kLeft + kPlotWidth; x += 6)
        fillRect(image, x, limitY, x + 4, limitY + 1, kLimit);
    fillRect(image, kLeft, baseline, kLeft + kPlotWidth, baseline + 1, kText);

    img::TextRenderer text(img::defaultFontPath());
    if (!text.ok())
        return image;
    img::Image labels(image.width(), image.height(), 1);
    img::Image yellow(image.width(), image.height(), 1);
    img::Image blue(image.width(), image.height(), 1);
    text.draw(labels, settings.title, 13, kLeft, 15);
    char line[64];
    std::snprintf(line, sizeof line, "flashes per second, limit %d", thresholds.flashLimit);
    text.draw(labels, line, 10, kLeft + kPlotWidth - text.measure(line, 10), 15);
    text.draw(yellow, std::to_string(thresholds.flashLimit), 10, kLeft - 12, limitY + 4);
    text.draw(labels, "0", 10, kLeft - 12, baseline + 4);
    text.draw(labels, std::to_string(most), 10, kLeft - 12 - (most >= 10 ? 6 : 0), kTop + 8);
    // Time along the bottom: every 30 seconds on a long strip, every second on a short one.
    const int step = length > 60.0 ? 30 : length > 10.0 ? 5 : 1;
    for (int t = 0; t <= int(length); t += step) {
        std::snprintf(line, sizeof line, length > 60.0 ? "%d:%02d" : "%d s", length > 60.0 ? t / 60 : t, t % 60);
        const int x = xAt(t);
        fillRect(image, x, baseline + 1, x + 1, baseline + 4, kText);
        text.draw(labels, line, 10, std::clamp(x - text.measure(line, 10) / 2, 0, image.width() - 30), baseline + 16);
    }
    for (const Mark& mark : settings.marks)
        text.draw(blue, mark.label, 10, xAt(mark.seconds) + 3, kTop + 7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            img::Color c = image.pixel(x, y);
            c = img::mix(c, kText, labels.at(x, y, 0));
            c = img::mix(c, kLimit, yellow.at(x, y, 0));
            c = img::mix(c, kMark, blue.at(x, y, 0));
            image.setPixel(x, y, c);
        }
    return image;
}

img::Image drawFlashMap(const WorstWindow& worst, int width, int height, const Field& field,
                        const Thresholds& thresholds)
{
    img::Image image(width, height, 3);
    if (worst.rgb.size() < size_t(width) * size_t(height) * 3)
        return image;
    const int failing = 2 * (thresholds.flashLimit + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            const uint8_t* px = &worst.rgb[i * 3];
            const float grey = relativeLuminance(px[0], px[1], px[2]) * 0.35f;
            img::Color c{grey, grey, grey, 1.0f};
            const int n = worst.transitions[i];
            if (n >= failing)
                c = kRed;
            else if (n >= 2)
                c = img::mix(c, kLimit, 0.35f + 0.65f * float(n) / float(failing));
            image.setPixel(x, y, c);
        }
    // The field that flashed, outlined.
    const int x0 = worst.fieldX, y0 = worst.fieldY;
    const int x1 = x0 + std::min(field.width, width), y1 = y0 + std::min(field.height, height);
    fillRect(image, x0, y0, x1, y0 + 1, kMark);
    fillRect(image, x0, y1 - 1, x1, y1, kMark);
    fillRect(image, x0, y0, x0 + 1, y1, kMark);
    fillRect(image, x1 - 1, y0, x1, y1, kMark);
    return image;
}

} // namespace flash
