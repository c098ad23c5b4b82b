#include "Generators.h"

#include "imagelib/Draw.h"
#include "imagelib/Noise.h"
#include "imagelib/TextRenderer.h"
#include "parts/GreetingFlights.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gen {

using img::Color;
using img::Image;

namespace {

// Averages each group of `factor` rows: text drawn at square pixels becomes a picture
// whose rows stand `factor` times further apart than its columns in the scene.
Image squashRows(const Image& tall, int factor)
{
    Image out(tall.width(), tall.height() / factor, 1);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            float sum = 0;
            for (int k = 0; k < factor; ++k)
                sum += tall.at(x, y * factor + k, 0);
            out.at(x, y, 0) = sum / factor;
        }
    return out;
}

// Drops faint anti-aliasing fringes: every lit pixel becomes a particle.
void threshold(Image& image, float minimum)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.at(x, y, 0) < minimum)
                image.at(x, y, 0) = 0.0f;
}

} // namespace

const std::vector<std::string>& greetingNames()
{
    // Sixteen groups of our own invention.
    static const std::vector<std::string> names = {
        "Quillmo", "Ardentix", "Velumbra", "Noctavy", "Halcyra", "Lumbrisk", "Orrevo",   "Tidewyn",
        "Cindrel", "Pellux",   "Marrowy",  "Skylathe", "Zephyrn", "Lantrel",  "Gossamo", "Obsidune",
    };
    return names;
}

Image titleWord()
{
    img::TextRenderer text(img::defaultFontPath());
    Image tall(256, 64, 1);
    text.drawCentred(tall, "Tessarine", 56, 4, 2, 248, 60);
    Image image = squashRows(tall, 4);
    threshold(image, 0.2f);
    return image;
}

Image groupLogo()
{
    img::TextRenderer text(img::defaultFontPath());
    Image tall(256, 64, 1);
    text.drawCentred(tall, "VONDREL", 44, 24, 6, 208, 50);
    // A thin rule under the name, brightest in the middle.
    for (int x = 24; x < 232; ++x) {
        float t = 1.0f - std::fabs((x - 128) / 104.0f);
        for (int y = 58; y < 62; ++y)
            tall.at(x, y, 0) = std::max(tall.at(x, y, 0), 0.4f + 0.6f * t);
    }
    Image image = squashRows(tall, 4);
    threshold(image, 0.2f);
    return image;
}

Image greetings()
{
    img::TextRenderer text(img::defaultFontPath());
    Image image(256, 128, 1);
    const auto& names = greetingNames();
    for (int t = 0; t < 16; ++t) {
        int left = (t % 4) * 64, top = (t / 4) * 32;
        text.drawCentred(image, names[t], 14, left + 2, top + 4, 60, 24);
        // Some flights turn their tile round; drawn mirrored, it reads right from its side.
        if (greetingDrawnMirrored(t))
            for (int y = top; y < top + 32; ++y)
                for (int x = 0; x < 32; ++x)
                    std::swap(image.at(left + x, y, 0), image.at(left + 63 - x, y, 0));
    }
    threshold(image, 0.25f);
    return image;
}

Image endCredits()
{
    // A 4 x 4 atlas of 128-pixel cells; the first four hold the credits.
    img::TextRenderer text(img::defaultFontPath());
    Image coverage(512, 512, 1);
    const char* lines[4][2] = {{"Tessarine", "by Vondrel"}, {"code", "Vondrel"}, {"music", "Vondrel"},
                               {"graphics", "Vondrel"}};
    for (int cell = 0; cell < 4; ++cell) {
        int left = (cell % 4) * 128;
        text.drawCentred(coverage, lines[cell][0], 30, left + 6, 24, 116, 40);
        text.drawCentred(coverage, lines[cell][1], 20, left + 6, 66, 116, 34, 0.8f);
    }
    // A dark rim round the white letters keeps them readable against a bright evening sky
    // as well as against the sea: the rim is the coverage spread over a small disc.
    const int rim = 3;
    Image image(512, 512, 4);
    const Color dark{0.06f, 0.04f, 0.03f};
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            float spread = 0.0f;
            for (int dy = -rim; dy <= rim; ++dy)
                for (int dx = -rim; dx <= rim; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (dx * dx + dy * dy > rim * rim || sx < 0 || sy < 0 || sx >= 512 || sy >= 512)
                        continue;
                    spread = std::max(spread, coverage.at(sx, sy, 0));
                }
            const float letter = coverage.at(x, y, 0);
            const float alpha = std::max(spread * 0.85f, letter);
            const float white = alpha > 0.0f ? letter / alpha : 0.0f;
            image.setPixel(x, y, Color{dark.r + (1.0f - dark.r) * white, dark.g + (1.0f - dark.g) * white,
                                       dark.b + (1.0f - dark.b) * white, alpha});
        }
    return image;
}

Image loadingScreen()
{
    img::Noise noise(9901);
    Image image(640, 360, 3);
    img::fill(image, [&](float u, float v) {
        // Night sky over a planet's lit rim, the show's blue-black and warm white.
        float x = (u - 0.5f) * 1.7778f, y = v - 1.55f;
        float r = std::sqrt(x * x + y * y);
        float rim = std::exp(-std::fabs(r - 0.9f) * 40.0f);
        float atmosphere = std::exp(-std::max(0.0f, 0.9f - r) * 0.0f) * std::exp(-std::max(0.0f, r - 0.9f) * 12.0f);
        Color sky = img::mix(Color{0.01f, 0.015f, 0.04f}, Color{0.03f, 0.06f, 0.14f}, v);
        Color c = sky + Color{0.3f, 0.55f, 1.0f} * (atmosphere * 0.35f) + Color{1.0f, 0.85f, 0.65f} * (rim * 0.8f);
        if (r < 0.9f)
            c = img::mix(Color{0.01f, 0.01f, 0.015f}, Color{0.05f, 0.06f, 0.08f}, img::smoothstep(0.8f, 0.9f, r));
        float star = img::smoothstep(0.985f, 1.0f, noise.hash01(static_cast<int>(u * 640), static_cast<int>(v * 360)));
        if (r >= 0.9f)
            c = c + Color{1, 1, 1} * (star * 0.8f);
        return c;
    });
    img::TextRenderer text(img::defaultFontPath());
    Image title(640, 360, 1);
    text.drawCentred(title, "Tessarine", 64, 40, 110, 560, 80);
    text.drawCentred(title, "Vondrel", 22, 40, 190, 560, 30, 0.7f);
    // On the planet's dark side, above the progress bar.
    text.drawCentred(title, "Contains bright flashes: \"Reduce flashing\" softens them.", 12, 130, 298, 380, 20, 0.6f);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            float t = title.at(x, y, 0);
            if (t > 0)
                image.setPixel(x, y, img::mix(image.pixel(x, y), Color{0.98f, 0.94f, 0.88f}, t));
        }
    return image;
}

} // namespace gen
