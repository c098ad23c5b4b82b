/*
 * Computes surface pictures from seeded noise. For a material, a height function is stored as an
 * image first, and the diffuse and specular pictures are then derived pixel by pixel from that
 * stored height, so all three line up. The other generators fill a single image directly. The
 * circuit pictures share circuitHeight(), layered at two grid sizes. Each generator makes its own
 * noise, so they can be called in any order.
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

constexpr int kSize = 512;

// Builds a material from a height field and a colouring of (height, u, v).
Material material(int size, const std::function<float(float u, float v)>& height,
                  const std::function<Color(float h, float u, float v)>& diffuse,
                  const std::function<float(float h, float u, float v)>& specular)
{
    Material m{Image(size, size, 3), Image(size, size, 1), Image(size, size, 1)};
    img::fill(m.height, [&](float u, float v) {
        float h = height(u, v);
        return Color{h, h, h};
    });
    // This loop must follow the height fill, because it reads the stored height back for both
    // colourings.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size, h = m.height.at(x, y, 0);
            m.diffuse.setPixel(x, y, diffuse(h, u, v));
            float s = specular(h, u, v);
            m.specular.setPixel(x, y, Color{s, s, s});
        }
    return m;
}

} // namespace

Material asteroid()
{
    img::Noise noise(8101);
    auto height = [noise](float u, float v) {
        // The period passed to the noise equals the factor on u and v, so the pattern completes
        // whole periods across the picture and opposite edges meet. Keep the two in step when
        // changing a scale here or in the generators below.
        float base = noise.fbm(u * 4, v * 4, 4, 6) * 0.5f + 0.5f;
        float f1, f2;
        noise.cellular(u * 6, v * 6, 6, f1, f2);
        // The edges are given in falling order: the dip is full within 0.1 of a cell point and
        // gone beyond 0.45. With base at 0.5, the ground is 0.55 high and a crater's centre 0.3.
        float crater = img::smoothstep(0.45f, 0.1f, f1) * 0.5f - img::smoothstep(0.5f, 0.42f, f1) * 0.0f;
        return img::clamp01(base * 0.7f - crater * 0.5f + 0.2f);
    };
    return material(kSize, height,
                    [noise](float h, float u, float v) {
                        float n = noise.fbm(u * 16, v * 16, 16, 3) * 0.5f + 0.5f;
                        Color dark{0.16f, 0.14f, 0.13f}, light{0.48f, 0.43f, 0.38f};
                        return img::mix(dark, light, img::clamp01(h * 0.8f + n * 0.3f));
                    },
                    [](float h, float, float) { return 0.15f + 0.35f * h; });
}

// Variant 0 gets the brown palette and other values the second one, while the variant also shifts
// the seed, so the shapes differ as well. The specular falls as height rises, from 0.3 in the
// hollows to 0.1 at the tops, which makes the low ground look wet.
Material mud(int variant)
{
    img::Noise noise(8201 + variant);
    auto height = [noise](float u, float v) { return noise.fbm(u * 8, v * 8, 8, 6, 0.55f) * 0.5f + 0.5f; };
    Color dark = variant == 0 ? Color{0.16f, 0.12f, 0.08f} : Color{0.22f, 0.19f, 0.12f};
    Color light = variant == 0 ? Color{0.42f, 0.33f, 0.22f} : Color{0.40f, 0.38f, 0.26f};
    return material(kSize, height,
                    [=](float h, float u, float v) {
                        // Moss comes from its own coarser noise, independent of height, and covers
                        // at most 60% of the mud colour.
                        float moss = img::smoothstep(0.55f, 0.75f, noise.fbm(u * 3, v * 3, 3, 4) * 0.5f + 0.5f);
                        Color c = img::mix(dark, light, h);
                        return img::mix(c, Color{0.18f, 0.30f, 0.10f}, moss * 0.6f);
                    },
                    [](float h, float, float) { return 0.1f + 0.2f * (1.0f - h); });
}

Material stone()
{
    img::Noise noise(8301);
    auto height = [noise](float u, float v) {
        float f1, f2;
        noise.cellular(u * 8, v * 8, 8, f1, f2);
        // The distances to the nearest and second nearest cell points are equal on the border
        // between two stones, so their difference is 0 in the joints and grows inwards.
        float cell = img::smoothstep(0.0f, 0.12f, f2 - f1);
        // Multiplying, rather than adding, the roughness keeps the joints at height 0 whatever the
        // noise gives.
        return img::clamp01(cell * (0.75f + 0.25f * noise.fbm(u * 16, v * 16, 16, 4)));
    };
    return material(kSize, height,
                    [noise](float h, float u, float v) {
                        float n = noise.fbm(u * 32, v * 32, 32, 3) * 0.5f + 0.5f;
                        Color grout{0.16f, 0.15f, 0.14f}, rock{0.52f, 0.50f, 0.47f};
                        // Height is also the mix weight, so the grout colour follows the joints
                        // exactly.
                        return img::mix(grout, rock * (0.8f + 0.3f * n), h);
                    },
                    [](float h, float, float) { return 0.2f + 0.3f * h; });
}

Material plate()
{
    img::Noise noise(8401);
    auto height = [noise](float u, float v) {
        // 4 x 4 panels with bevelled seams and a rivet in each corner.
        float pu = u * 4 - std::floor(u * 4), pv = v * 4 - std::floor(v * 4);
        // The smallest of the four distances is the one to the nearest panel edge. The bevel is
        // 0.03 of a panel wide, about 4 pixels of 128.
        float seam = img::smoothstep(0.0f, 0.03f, std::min({pu, pv, 1 - pu, 1 - pv}));
        float rivet = 0.0f;
        for (float cu : {0.08f, 0.92f})
            for (float cv : {0.08f, 0.92f}) {
                // A rivet reaches 0.035 from its centre, which sits 0.08 from the edges, so it
                // stays clear of the bevel.
                float d = std::hypot(pu - cu, pv - cv);
                rivet = std::max(rivet, img::smoothstep(0.035f, 0.02f, d));
            }
        // The flat panel lies at 0.7 and a rivet on it at 1.0, before the slight noise.
        return img::clamp01(seam * 0.7f + rivet * 0.3f + noise.fbm(u * 32, v * 32, 32, 2) * 0.02f);
    };
    return material(kSize, height,
                    [noise](float h, float u, float v) {
                        float wear = noise.fbm(u * 8, v * 8, 8, 5) * 0.5f + 0.5f;
                        Color steel{0.42f, 0.44f, 0.46f}, dark{0.18f, 0.19f, 0.2f};
                        return img::mix(dark, steel * (0.8f + 0.3f * wear), h);
                    },
                    [](float h, float, float) { return 0.3f + 0.5f * h; });
}

namespace {

// Circuit traces on a grid: each cell holds a horizontal or vertical run, some with pads.
float circuitHeight(const img::Noise& noise, float u, float v, int cells)
{
    float x = u * cells, y = v * cells;
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float fx = x - cx, fy = y - cy;
    // The cell index wraps so that shifted coordinates still tile: with 16 cells, column 21 uses
    // the roll of column 5. The last argument separates this roll from the one for pads. Below 0.4
    // the cell holds a horizontal run, below 0.8 a vertical one, and otherwise none.
    float r = noise.hash01(cx % cells, cy % cells, 3);
    float trace = 0.0f;
    if (r < 0.4f)
        trace = img::smoothstep(0.12f, 0.08f, std::fabs(fy - 0.5f));
    else if (r < 0.8f)
        trace = img::smoothstep(0.12f, 0.08f, std::fabs(fx - 0.5f));
    float pad = noise.hash01(cx % cells, cy % cells, 4) < 0.18f
                    ? img::smoothstep(0.3f, 0.25f, std::hypot(fx - 0.5f, fy - 0.5f))
                    : 0.0f;
    // The hole is cut only where a pad exists; elsewhere the factor is 1, so plain traces keep
    // their middle. It also cuts through a trace that crosses the pad.
    float hole = pad > 0 ? img::smoothstep(0.08f, 0.12f, std::hypot(fx - 0.5f, fy - 0.5f)) : 1.0f;
    return img::clamp01(std::max(trace, pad) * hole);
}

} // namespace

Material circuit()
{
    img::Noise noise(8501);
    auto height = [noise](float u, float v) {
        // The coarse layer is shifted by 5.92 and 1.76 of its cells, so its lines do not fall on
        // the fine grid. Taking the maximum lets the higher trace win where they cross.
        return std::max(circuitHeight(noise, u, v, 32) * 0.8f, circuitHeight(noise, u + 0.37f, v + 0.11f, 16));
    };
    return material(kSize, height,
                    [](float h, float, float) {
                        Color board{0.03f, 0.16f, 0.08f}, copper{0.25f, 0.85f, 0.45f};
                        return img::mix(board, copper, h);
                    },
                    [](float h, float, float) { return 0.15f + 0.8f * h; });
}

Material circuit2()
{
    img::Noise noise(8601);
    auto height = [noise](float u, float v) {
        return std::max(circuitHeight(noise, u, v, 24), circuitHeight(noise, u + 0.5f, v, 12) * 0.7f);
    };
    return material(kSize, height,
                    [noise](float h, float u, float v) {
                        // The accent grid has the same 12 cells as the coarse trace layer, whose
                        // shift of 0.5 is exactly 6 cells, so a colour change falls on that
                        // layer's cell borders.
                        const bool accent = noise.hash01(static_cast<int>(u * 12), static_cast<int>(v * 12), 9) < 0.12f;
                        Color steel{0.22f, 0.23f, 0.25f}, trace{0.62f, 0.64f, 0.66f}, orange{1.0f, 0.45f, 0.08f};
                        return img::mix(steel, accent ? orange : trace, h);
                    },
                    [](float h, float, float) { return 0.2f + 0.7f * h; });
}

Material crater()
{
    img::Noise noise(7307);
    // Same shape as the crater decal: a raised rim around a scorched bowl.
    auto height = [noise](float u, float v) {
        // The radius is 0 in the centre, 1 at the middle of each side and about 1.41 in the
        // corners.
        float x = u * 2 - 1, y = v * 2 - 1, r = std::sqrt(x * x + y * y);
        float n = noise.fbm(u * 3 * 2, v * 3 * 2, 6, 5);
        float bowl = 0.5f - 0.4f * img::smoothstep(0.6f, 0.0f, r);
        // The noise shifts the rim's radius to make it uneven. With n = 0, the height is 0.1 at
        // the centre, 0.95 on the rim at radius 0.62 and 0.5 far outside.
        float rim = 0.45f * img::smoothstep(0.25f, 0.0f, std::fabs(r - 0.62f + n * 0.08f));
        return img::clamp01(bowl + rim + n * 0.05f);
    };
    return material(256, height, [](float h, float, float) { return Color{h, h, h}; },
                    [](float h, float, float) { return 0.1f + 0.3f * h; });
}

Image cracks()
{
    img::Noise noise(8701);
    Image image(kSize, kSize, 1);
    img::fill(image, [&](float u, float v) {
        float f1, f2;
        // Shifting the coordinates by a little noise bends the otherwise straight cell borders.
        // The offset of 5 gives v a different shift from u, and both shifts repeat at the
        // picture's edges, so the cracks still tile.
        float wu = u + noise.fbm(u * 4, v * 4, 4, 3) * 0.03f, wv = v + noise.fbm(u * 4 + 5, v * 4, 4, 3) * 0.03f;
        noise.cellular(wu * 6, wv * 6, 6, f1, f2);
        // Only a thin band along the cell borders is lit; the cell interiors stay at 0.
        float crack = img::smoothstep(0.06f, 0.0f, f2 - f1);
        return Color{crack, crack, crack};
    });
    return image;
}

Image circuitBoard()
{
    img::Noise noise(8801);
    Image image(kSize, kSize, 3);
    img::fill(image, [&](float u, float v) {
        float t = std::max(circuitHeight(noise, u, v, 48), circuitHeight(noise, u, v + 0.5f, 24) * 0.9f);
        // Chips: dark rectangles on a coarse grid.
        int cx = static_cast<int>(u * 8), cy = static_cast<int>(v * 8);
        float fu = u * 8 - cx, fv = v * 8 - cy;
        // Where the roll picks a chip, it fills 0.7 by 0.4 of a 64-pixel cell, about 45 by 26
        // pixels, and replaces the traces beneath it.
        bool chip = noise.hash01(cx, cy, 5) < 0.25f && fu > 0.15f && fu < 0.85f && fv > 0.25f && fv < 0.75f;
        Color board{0.02f, 0.20f, 0.10f}, copper{0.75f, 0.62f, 0.25f};
        Color c = img::mix(board, copper, t);
        return chip ? Color{0.05f, 0.05f, 0.06f} : c;
    });
    return image;
}

Image steel(bool black)
{
    img::Noise noise(black ? 8903 : 8901);
    Image image(kSize, kSize, 3);
    img::fill(image, [&](float u, float v) {
        // Brushed: noise stretched along u.
        float brushed = noise.fbm(u * 2, v * 128, 2, 4) * 0.5f + 0.5f;
        float blotch = noise.fbm(u * 4, v * 4, 4, 4) * 0.5f + 0.5f;
        float base = black ? 0.08f : 0.45f;
        float value = base * (0.85f + 0.25f * brushed) * (0.9f + 0.15f * blotch);
        // Slightly more green and blue give the metal a cool tint.
        return Color{value, value * 1.01f, value * 1.04f};
    });
    return image;
}

Image terrainDetail()
{
    img::Noise noise(9001);
    Image image(256, 256, 1);
    img::fill(image, [&](float u, float v) {
        // The noise swings around middle grey and spans 0.15 to 0.85 when it runs from -1 to 1.
        float n = 0.5f + 0.35f * noise.fbm(u * 16, v * 16, 16, 4, 0.6f);
        return Color{n, n, n};
    });
    return image;
}

Image trilobite()
{
    img::Noise noise(9101);
    Image image(128, 512, 3);
    img::fill(image, [&](float u, float v) {
        // u across the body, v along it: segments, a darker spine and lighter flanks.
        float across = std::fabs(u * 2 - 1);
        // The cosine makes 20 full cycles along the body, so a segment is about 26 pixels long.
        float segment = 0.5f + 0.5f * std::cos(v * 3.14159265f * 40.0f);
        float spine = img::smoothstep(0.2f, 0.05f, across);
        float n = noise.fbm(u * 4, v * 16, 4, 3) * 0.5f + 0.5f;
        Color shell{0.55f, 0.42f, 0.30f}, dark{0.20f, 0.13f, 0.10f}, glow{0.95f, 0.55f, 0.15f};
        // Bands and spine add up to a dark weight of at most 0.9, so some shell colour always
        // remains.
        Color c = img::mix(shell, dark, segment * 0.5f + spine * 0.4f);
        // The glow starts at 0.8 of the half-width, which leaves it the outer tenth of the picture
        // on either side.
        c = c * (0.8f + 0.3f * n) + glow * (img::smoothstep(0.8f, 1.0f, across) * 0.3f);
        return c;
    });
    return image;
}

Image ribbonMask()
{
    img::Noise noise(9201);
    Image image(128, 256, 1);
    img::fill(image, [&](float u, float v) {
        // Bright in the middle of the ribbon, soft towards both edges, gently varying along it.
        float across = 1.0f - std::pow(std::fabs(u * 2 - 1), 2.0f);
        float along = 0.75f + 0.25f * noise.fbm(u * 2, v * 8, 2, 3);
        float value = img::clamp01(across * along);
        return Color{value, value, value};
    });
    return image;
}

} // namespace gen
