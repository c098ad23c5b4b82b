/*
 * Makes the pictures for water, foam, noise and cloud density, along with colour ramps, a colour
 * grading table and flat fills. The surface pictures evaluate noise per pixel and turn it into a
 * height, a colour or a brightness. The ramps share one helper that blends between colour stops,
 * while the grading table is computed entry by entry from the colour each entry stands for.
 */
#include "Generators.h"

#include "imagelib/Draw.h"
#include "imagelib/Noise.h"

#include <algorithm>
#include <cmath>

namespace gen {

using img::Color;
using img::Image;

namespace {

// A colour ramp along u; rows are related variants (a slight shift of the ramp), which the
// particle shaders pick with v so that particles of one phase still differ a little.
Image ramp(int width, const std::vector<std::pair<float, Color>>& stops)
{
    const int rows = 8;
    Image image(width, rows, 3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            // The eight rows shift the ramp by -0.07 to +0.07, about 18 of 256 columns at the
            // extremes. The end rows therefore do not reach both ends of the ramp.
            float shift = (y - (rows - 1) * 0.5f) * 0.02f;
            float t = std::clamp(x / float(width - 1) + shift, 0.0f, 1.0f);
            // Needs at least two stops in ascending order at different positions, since t1 - t0 is
            // a divisor. For t = 0.5 and stops at 0, 0.35 and 0.6, i ends at 2 and the blend is
            // 0.15 / 0.25 = 0.6. The search halts at the last stop, so i stays in range.
            size_t i = 1;
            while (i + 1 < stops.size() && stops[i].first < t)
                ++i;
            const auto& [t0, c0] = stops[i - 1];
            const auto& [t1, c1] = stops[i];
            image.setPixel(x, y, img::mix(c0, c1, img::clamp01((t - t0) / (t1 - t0))));
        }
    return image;
}

} // namespace

Image waterHeight()
{
    img::Noise noise(9301);
    Image image(256, 256, 1);
    img::fill(image, [&](float u, float v) {
        // Wind ripples: crests stretched across one direction, plus finer chop.
        float swell = noise.fbm(u * 4, v * 8, 4, 4, 0.5f);
        float chop = noise.ridged(u * 8, v * 8, 8, 4);
        // Both terms swing around zero, which keeps the mean height near 0.5: a swell of +-1 and a
        // chop of 0 to 1 give 0.1 to 0.9.
        float h = 0.5f + 0.3f * swell + 0.2f * (chop - 0.5f);
        return Color{h, h, h};
    });
    return image;
}

Image waterColor()
{
    img::Noise noise(9311);
    Image image(256, 256, 3);
    img::fill(image, [&](float u, float v) {
        float n = noise.fbm(u * 4, v * 4, 4, 4) * 0.5f + 0.5f;
        return img::mix(Color{0.02f, 0.22f, 0.30f}, Color{0.08f, 0.45f, 0.48f}, n);
    });
    return image;
}

Image waterSpecular()
{
    img::Noise noise(9321);
    Image image(256, 256, 1);
    img::fill(image, [&](float u, float v) {
        float n = 0.7f + 0.3f * noise.fbm(u * 8, v * 8, 8, 3);
        return Color{n, n, n};
    });
    return image;
}

Image foam()
{
    img::Noise noise(9331);
    Image image(256, 256, 1);
    img::fill(image, [&](float u, float v) {
        // Bubbly lace: the edges of cells, broken by noise.
        float f1, f2;
        noise.cellular(u * 12, v * 12, 12, f1, f2);
        // f2 - f1 is zero where two cell points are equally near, that is on a cell border; the
        // line fades out at a difference of 0.15.
        float lace = img::smoothstep(0.15f, 0.0f, f2 - f1);
        float breakup = img::smoothstep(-0.2f, 0.4f, noise.fbm(u * 4, v * 4, 4, 4));
        // breakup scales the lace and the thin film inside the cells alike, so where it is 0 there
        // is no foam at all.
        float value = img::clamp01(lace * breakup + 0.2f * breakup);
        return Color{value, value, value};
    });
    return image;
}

Image perlinSeamless()
{
    img::Noise noise(9401);
    Image image(256, 256, 1);
    img::fill(image, [&](float u, float v) {
        float n = 0.5f + 0.5f * noise.fbm(u * 4, v * 4, 4, 6, 0.55f);
        return Color{n, n, n};
    });
    // Has to follow the fill, as it works on the finished values of channel 0.
    img::normalize(image, 0);
    return image;
}

Image cloudDepth()
{
    img::Noise noise(9501);
    Image image(256, 256, 1);
    img::fill(image, [&](float u, float v) {
        float n = noise.fbm(u * 3, v * 3, 3, 6, 0.55f);
        float density = img::smoothstep(-0.05f, 0.45f, n);
        return Color{density, density, density};
    });
    return image;
}

Image noiseRGB()
{
    // Three seeds, so that the channels do not repeat one another.
    img::Noise r(9601), g(9602), b(9603);
    Image image(256, 256, 3);
    img::fill(image, [&](float u, float v) {
        return Color{0.5f + 0.5f * r.fbm(u * 8, v * 8, 8, 4), 0.5f + 0.5f * g.fbm(u * 8, v * 8, 8, 4),
                     0.5f + 0.5f * b.fbm(u * 8, v * 8, 8, 4)};
    });
    for (int c = 0; c < 3; ++c)
        img::normalize(image, c);
    return image;
}

Image starsLut()
{
    return ramp(256, {{0.0f, {0.55f, 0.65f, 1.0f}},
                      {0.35f, {0.85f, 0.9f, 1.0f}},
                      {0.6f, {1.0f, 0.97f, 0.9f}},
                      {0.85f, {1.0f, 0.8f, 0.55f}},
                      {1.0f, {1.0f, 0.55f, 0.3f}}});
}

Image defaultLut()
{
    // The ramp begins at black, but only the rows with no upward shift start there: the last row
    // begins at t = 0.07, already 28% of the way to the blue.
    return ramp(256, {{0.0f, {0.0f, 0.0f, 0.0f}},
                      {0.25f, {0.12f, 0.22f, 0.55f}},
                      {0.5f, {0.35f, 0.65f, 0.9f}},
                      {0.75f, {1.0f, 0.62f, 0.22f}},
                      {1.0f, {1.0f, 0.97f, 0.9f}}});
}

Image creditsLut()
{
    return ramp(256, {{0.0f, {0.0f, 0.0f, 0.0f}},
                      {0.3f, {0.55f, 0.2f, 0.05f}},
                      {0.65f, {1.0f, 0.6f, 0.15f}},
                      {1.0f, {1.0f, 0.95f, 0.8f}}});
}

Image gradingLut()
{
    // 16 slices of 16 x 16 side by side: red along x in a slice, green up the rows (the
    // bottom row is green 0, as pictures reach the GPU bottom row first), blue picks the
    // slice. Cool shadows, warm highlights.
    const int n = 16;
    Image image(n * n, n, 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // Dividing by n - 1 makes the first and last entries exactly 0 and 1.
                Color in{r / float(n - 1), g / float(n - 1), b / float(n - 1)};
                float luma = 0.2126f * in.r + 0.7152f * in.g + 0.0722f * in.b;
                // A mild contrast curve, 35% S-curve and 65% straight line. It leaves 0, 0.5 and 1
                // alone and moves 0.25 to about 0.217 and 0.75 to about 0.783.
                auto curve = [](float x) { return x * x * (3.0f - 2.0f * x) * 0.35f + x * 0.65f; };
                Color out{curve(in.r), curve(in.g), curve(in.b)};
                // The shadow tint ends at luma 0.5, where the highlight tint begins, so the two do
                // not overlap.
                float shadow = 1.0f - img::smoothstep(0.0f, 0.5f, luma);
                float highlight = img::smoothstep(0.5f, 1.0f, luma);
                out = out + Color{-0.02f, 0.0f, 0.05f} * shadow + Color{0.05f, 0.02f, -0.04f} * highlight;
                // The tints can leave the range: black gets red -0.02 and white gets red 1.05, so
                // both are clamped before storing.
                out = Color{img::clamp01(out.r), img::clamp01(out.g), img::clamp01(out.b)};
                // For r = 3, g = 0, b = 2 this is x = 35, y = 15, in the third slice on the bottom
                // row.
                image.setPixel(b * n + r, n - 1 - g, out);
            }
    return image;
}

Image plain(float r, float g, float b, int size)
{
    Image image(size, size, 3);
    img::fill(image, [&](float, float) { return Color{r, g, b}; });
    return image;
}

} // namespace gen
