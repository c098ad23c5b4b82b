/*
 * Draws the small pictures for lights, flares, dust, petals, grass, craters, flashes and cloud
 * puffs. Most are formulas over a pixel's distance and angle from the centre: polar() supplies
 * these, and sprite() wraps it for square pictures with alpha. The three-channel pictures have no
 * alpha and fade to black instead. The grass is painted blade by blade and the cloud atlas cell by
 * cell, so these two write their pixels directly. Noise and random generators start from fixed
 * seeds.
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

constexpr float kPi = 3.14159265f;

// Centred coordinates in [-1, 1] with radius and angle.
struct Polar
{
    // r is 1 at the middle of each side but 1.414 in the corners, so a shape must fade out by r =
    // 1 to leave no square outline. The angle runs from -pi to pi and jumps at the negative x
    // axis.
    float x, y, r, angle;
};

Polar polar(float u, float v)
{
    float x = u * 2 - 1, y = v * 2 - 1;
    return {x, y, std::sqrt(x * x + y * y), std::atan2(y, x)};
}

Image sprite(int size, const std::function<Color(const Polar&)>& shape)
{
    Image image(size, size, 4);
    img::fill(image, [&](float u, float v) { return shape(polar(u, v)); });
    return image;
}

} // namespace

Image pointLight()
{
    return sprite(128, [](const Polar& p) {
        // The sum is 1.35 at the centre, so the clamp below leaves a small flat core. The
        // exponential tail is still about 0.02 at r = 0.85, which is why the fade to r = 1 is
        // needed.
        float glow = std::exp(-p.r * p.r * 9.0f) + 0.35f * std::exp(-p.r * 3.5f);
        float a = img::clamp01(glow) * img::smoothstep(1.0f, 0.85f, p.r);
        return Color{1, 1, 1, a};
    });
}

Image circle()
{
    return sprite(128, [](const Polar& p) {
        float a = img::smoothstep(0.92f, 0.78f, p.r);
        return Color{1, 1, 1, a};
    });
}

Image circleRing()
{
    return sprite(128, [](const Polar& p) {
        // The ring peaks at r = 0.72 and reaches zero 0.14 to either side, at 0.58 and 0.86.
        float ring = img::smoothstep(0.14f, 0.0f, std::fabs(p.r - 0.72f));
        float core = 0.18f * img::smoothstep(0.7f, 0.0f, p.r);
        return Color{1, 1, 1, img::clamp01(ring + core)};
    });
}

Image starSprite()
{
    return sprite(128, [](const Polar& p) {
        float core = std::exp(-p.r * p.r * 40.0f);
        float halo = 0.3f * std::exp(-p.r * 5.0f);
        // Four thin spikes, fading outwards, and two fainter diagonal ones.
        float spikes = std::exp(-std::fabs(p.x) * 60.0f) * std::exp(-std::fabs(p.y) * 2.5f) +
                       std::exp(-std::fabs(p.y) * 60.0f) * std::exp(-std::fabs(p.x) * 2.5f);
        // 0.7071 is 1/sqrt(2), which turns |x - y| and |x + y| into true distances from the two
        // diagonals.
        float d1 = std::fabs(p.x - p.y) * 0.7071f, d2 = std::fabs(p.x + p.y) * 0.7071f;
        float diag = 0.35f * (std::exp(-d1 * 80.0f) + std::exp(-d2 * 80.0f)) * std::exp(-p.r * 4.0f);
        // The spikes still have exp(-2.5), about 0.08, at the border, so the last factor has to
        // cut them off.
        float a = img::clamp01(core + halo + spikes + diag) * img::smoothstep(1.0f, 0.9f, p.r);
        return Color{1.0f, 0.97f, 0.92f, a};
    });
}

Image dust()
{
    // A loose clump of grains with hard edges. The belt's dust is drawn without blending, so
    // only the grains hide what lies behind; the clump thins out towards its rim.
    img::Noise noise(7103);
    return sprite(64, [&](const Polar& p) {
        float f1 = 0.0f, f2 = 0.0f;
        noise.cellular((p.x + 1) * 6, (p.y + 1) * 6, 12, f1, f2);
        // The noise shifts the radius at which grains vanish, so the rim of the clump is uneven.
        float keep = img::smoothstep(0.9f, 0.1f, p.r + 0.25f * noise.fbm((p.x + 1) * 2, (p.y + 1) * 2, 4, 3));
        float size = 0.26f * keep;
        // A grain covers the area where the nearest cell point is closer than size: at 0.26 it is
        // solid up to 0.21 and gone at 0.26. With size 0 nothing is drawn, as f1 is not negative.
        float a = img::smoothstep(size, size - 0.05f, f1);
        // Shade falls from 1 at a grain's middle to 0.6 at its edge; the max avoids a division by
        // zero where keep is 0.
        float shade = 0.6f + 0.4f * img::clamp01(1.0f - f1 / std::max(size, 1e-3f));
        return Color{0.85f * shade, 0.8f * shade, 0.75f * shade, a};
    });
}

Image leaf()
{
    return sprite(128, [](const Polar& p) {
        // Five petals around a warm centre.
        float petal = std::cos(p.angle * 5.0f) * 0.5f + 0.5f;
        // The outline swings between r = 0.55 in the gaps and 0.90 at the petal tips. The power
        // below 1 makes the petals fuller: petal 0.5 gives 0.66, so an edge of 0.78.
        float edge = 0.55f + 0.35f * std::pow(petal, 0.6f);
        float inside = img::smoothstep(edge, edge - 0.08f, p.r);
        float centre = img::smoothstep(0.22f, 0.16f, p.r);
        Color petalColor = img::mix(Color{1.0f, 0.55f, 0.15f}, Color{1.0f, 0.92f, 0.75f}, img::clamp01(p.r * 1.2f));
        Color c = img::mix(petalColor, Color{0.55f, 0.25f, 0.05f}, centre);
        // Alpha is set last, since the mixes above build c anew.
        c.a = inside;
        return c;
    });
}

Image grassBlades()
{
    img::Random random(7211);
    Image image(256, 256, 4);
    // Blades grow from the bottom row; each is a tapered curve of its own height and lean.
    for (int b = 0; b < 90; ++b) {
        // Five random numbers are drawn per blade in a fixed order; an added or moved draw changes
        // all the blades after it.
        float x0 = random.uniform() * 256.0f;
        float height = random.range(0.45f, 0.98f) * 256.0f;
        float lean = random.range(-0.35f, 0.35f);
        float width = random.range(2.0f, 4.5f);
        Color tint = img::mix(Color{0.20f, 0.42f, 0.10f}, Color{0.50f, 0.65f, 0.22f}, random.uniform());
        for (int y = 0; y < 256; ++y) {
            // t is 0 on the bottom row and 1 at the tip; rows above the tip are skipped.
            float t = (255 - y) / height;
            if (t > 1.0f)
                continue;
            // The sideways shift grows with t squared, so the root stands upright and the tip
            // bends most, by up to about 44 pixels.
            float cx = x0 + lean * t * t * height * 0.5f;
            float w = width * (1.0f - t) + 0.3f;
            // The half-width w is at most 4.8, so six pixels to either side cover the blade and
            // its soft edge.
            for (int dx = -6; dx <= 6; ++dx) {
                int x = static_cast<int>(std::floor(cx)) + dx;
                float d = std::fabs(x + 0.5f - cx);
                float a = img::clamp01(w - d);
                if (a <= 0)
                    continue;
                // Blades that leave one side re-enter at the other, so the picture repeats
                // sideways. The second modulo is for negative x: -3 % 256 is -3 in C++, and this
                // makes it 253.
                int wx = ((x % 256) + 256) % 256;
                Color shade = tint * (0.55f + 0.45f * t);
                Color old = image.pixel(wx, y);
                Color mixed = img::mix(old, shade, a);
                // The larger alpha wins, so the faint edge of a new blade cannot make a solid one
                // behind it transparent.
                mixed.a = std::max(old.a, a);
                image.setPixel(wx, y, mixed);
            }
        }
    }
    return image;
}

Image craterDiffuse()
{
    img::Noise noise(7307);
    return sprite(256, [&](const Polar& p) {
        float n = noise.fbm((p.x + 1) * 3, (p.y + 1) * 3, 6, 5);
        // Noise is added to the radius before the distance is taken, so the glowing rim wobbles
        // around r = 0.62.
        float rim = img::smoothstep(0.25f, 0.0f, std::fabs(p.r - 0.62f + n * 0.08f));
        float burn = img::smoothstep(0.75f, 0.1f, p.r + n * 0.1f);
        Color scorched{0.06f, 0.05f, 0.045f}, earth{0.36f, 0.28f, 0.2f}, glow{0.9f, 0.35f, 0.08f};
        Color c = img::mix(earth, scorched, burn);
        c = c + glow * (rim * 0.25f * (0.5f + 0.5f * n));
        c.a = img::smoothstep(1.0f, 0.7f, p.r + n * 0.15f);
        return c;
    });
}

Image korridorFlash()
{
    img::Noise noise(7411);
    Image image(128, 256, 4);
    img::fill(image, [&](float u, float v) {
        // Bands across the tube that travel with v; bright core band, streaky edges.
        float band = std::pow(0.5f + 0.5f * std::sin(v * kPi * 8.0f), 8.0f);
        float streak = 0.5f + 0.5f * noise.fbm(u * 4, v * 32, 4, 3);
        float across = img::smoothstep(0.0f, 0.2f, u) * img::smoothstep(1.0f, 0.8f, u);
        float a = img::clamp01(band * streak * 1.4f + 0.1f * streak) * across;
        return Color{1.0f, 0.75f, 0.4f, a};
    });
    return image;
}

Image lensFlares()
{
    // Three columns, one ghost shape each: soft disc, thin ring, hexagonal aperture.
    Image image(384, 128, 3);
    img::fill(image, [](float u, float v) {
        // The min keeps u = 1 in the last column, where the product would give 3.
        int column = std::min(2, static_cast<int>(u * 3.0f));
        float cu = u * 3.0f - column;
        Polar p = polar(cu, v);
        float value = 0.0f;
        if (column == 0) {
            value = img::smoothstep(0.95f, 0.3f, p.r) * 0.8f;
        } else if (column == 1) {
            value = img::smoothstep(0.1f, 0.0f, std::fabs(p.r - 0.8f)) + 0.15f * img::smoothstep(0.8f, 0.0f, p.r);
        } else {
            // Folds the angle into one sixth of the circle, -pi/6 to pi/6, with 0 at the middle of
            // a side.
            float a = std::fmod(p.angle + kPi, kPi / 3.0f) - kPi / 6.0f;
            // r * cos(a) is the distance towards the nearest side. The division scales it so that
            // hex equals r at the corners: the outline hex = 1 has corners at r = 1 and sides at
            // 0.866.
            float hex = p.r * std::cos(a) / std::cos(kPi / 6.0f);
            value = img::smoothstep(0.9f, 0.8f, hex) * (0.45f + 0.55f * hex);
        }
        value = img::clamp01(value);
        return Color{value, value, value};
    });
    return image;
}

Image lightningBall()
{
    img::Noise noise(7507);
    Image image(128, 128, 3);
    img::fill(image, [&](float u, float v) {
        Polar p = polar(u, v);
        float core = std::exp(-p.r * p.r * 18.0f);
        // Arcs: ridged noise in angle and radius, brightest near the centre.
        float arcs = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Cosine and sine stand in for the raw angle, which would leave a seam where it jumps
            // from pi to -pi. The 5.3 step gives each pass its own part of the noise.
            float n = noise.fbm(std::cos(p.angle) * 2 + i * 5.3f, std::sin(p.angle) * 2 + p.r * 3.0f, 8, 4);
            arcs += std::pow(img::clamp01(1.0f - std::fabs(n) * 6.0f), 4.0f);
        }
        float value = img::clamp01(core + arcs * 0.6f * img::smoothstep(0.95f, 0.2f, p.r));
        return Color{value * 0.85f, value * 0.9f, value};
    });
    return image;
}

Image ringSprite()
{
    Image image(128, 128, 3);
    img::fill(image, [](float u, float v) {
        Polar p = polar(u, v);
        float ring = img::smoothstep(0.08f, 0.0f, std::fabs(p.r - 0.8f));
        float inner = 0.25f * img::smoothstep(0.05f, 0.0f, std::fabs(p.r - 0.6f));
        float value = img::clamp01(ring + inner);
        return Color{value, value, value};
    });
    return image;
}

Image shockwave()
{
    img::Noise noise(7603);
    Image image(256, 256, 3);
    img::fill(image, [&](float u, float v) {
        Polar p = polar(u, v);
        // A bright leading edge with a soft trail inside it, broken up a little.
        float n = 0.75f + 0.25f * noise.fbm(std::cos(p.angle) * 3 + 3, std::sin(p.angle) * 3 + 3, 8, 4);
        // Rises from r = 0.55 to the peak at 0.9, then drops to zero by 0.98. The square below
        // thins the trail: 0.5 becomes 0.25.
        float edge = img::smoothstep(0.98f, 0.9f, p.r) * img::smoothstep(0.55f, 0.9f, p.r);
        float value = img::clamp01(edge * edge * n * 1.2f);
        return Color{value, value * 0.95f, value * 0.9f};
    });
    return image;
}

Image cloudAtlas()
{
    // 4 x 4 cells of cloud puffs, each a different seed, on black.
    Image image(512, 512, 3);
    for (int cell = 0; cell < 16; ++cell) {
        img::Noise noise(7700 + cell);
        int cx = (cell % 4) * 128, cy = (cell / 4) * 128;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // Half a pixel is added to sample at pixel centres, so the puff sits evenly in its
                // cell.
                Polar p = polar((x + 0.5f) / 128, (y + 0.5f) / 128);
                float n = noise.fbm((x + 0.5f) / 32.0f, (y + 0.5f) / 32.0f, 4, 5);
                float density = img::clamp01((1.0f - p.r * 1.15f) * 1.6f + n * 0.7f - 0.15f);
                // Strong noise can leave density above zero at r = 1; this fade keeps a puff from
                // being cut off at the border of its cell.
                density *= img::smoothstep(1.0f, 0.8f, p.r);
                float value = density * (0.75f + 0.25f * n);
                image.setPixel(cx + x, cy + y, Color{value, value, value});
            }
    }
    return image;
}

} // namespace gen
