/*
 * Paints four wrap-around maps: a planet by day, its city lights, its clouds and a sky of
 * filaments and stars. Each pixel's u and v become a point on the unit sphere, and 3D noise read
 * at that point gives the colour, so the left and right edges meet and the poles do not pinch. Day
 * and night share one elevation function, which keeps the lights on the land of the day map.
 */
#include "Generators.h"

#include "imagelib/Draw.h"
#include "imagelib/Noise.h"

#include <cmath>

namespace gen {

using img::Color;
using img::Image;

namespace {

// Twice as wide as high, because u spans 360 degrees and v only 180.
constexpr int kMapWidth = 1024;
constexpr int kMapHeight = 512;
constexpr float kPi = 3.14159265f;

struct SpherePoint
{
    float x, y, z, latitude;
};

SpherePoint spherePoint(float u, float v)
{
    // v = 0 is latitude +pi/2 (y = 1), v = 0.5 the equator, v = 1 latitude -pi/2.
    float lon = u * 2.0f * kPi, lat = (0.5f - v) * kPi;
    return {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon), lat};
}

// Continents: warped fractal noise on the sphere; > 0 is land.
float elevation(const SpherePoint& p)
{
    static const img::Noise noise(1207);
    float wx = noise.fbm3(p.x * 1.3f + 11.0f, p.y * 1.3f, p.z * 1.3f, 3) * 0.35f;
    float wz = noise.fbm3(p.x * 1.3f, p.y * 1.3f + 7.0f, p.z * 1.3f, 3) * 0.35f;
    // The two warp terms bend x and z before the main lookup; the added 0.02 raises everything
    // slightly, which gives a little more land.
    return noise.fbm3(p.x * 1.6f + wx, p.y * 1.6f, p.z * 1.6f + wz, 8, 0.52f) + 0.02f;
}

} // namespace

Image earthDay()
{
    img::Noise detail(3301);
    Image image(kMapWidth, kMapHeight, 3);
    img::fill(image, [&](float u, float v) {
        SpherePoint p = spherePoint(u, v);
        float h = elevation(p);
        float polar = std::fabs(p.latitude) / (kPi * 0.5f);
        float n = detail.fbm3(p.x * 9, p.y * 9, p.z * 9, 4);
        Color deep{0.01f, 0.05f, 0.16f}, shallow{0.05f, 0.32f, 0.40f};
        if (h <= 0.0f)
            return img::mix(deep, shallow, img::smoothstep(-0.12f, 0.0f, h) * 0.9f);
        // Land: sand at the coast, green in the temperate belt, dry ochre towards the tropics, rock higher up.
        Color sand{0.62f, 0.55f, 0.38f}, green{0.16f, 0.30f, 0.10f}, dry{0.45f, 0.34f, 0.18f},
            rock{0.36f, 0.33f, 0.30f};
        // Driest at polar 0.18, about 16 degrees from the equator, and gone by 0.53, about 48
        // degrees; the noise breaks up the belt.
        float tropic = img::smoothstep(0.35f, 0.0f, std::fabs(polar - 0.18f)) * (0.5f + 0.5f * n);
        Color land = img::mix(green, dry, img::clamp01(tropic));
        land = img::mix(sand, land, img::smoothstep(0.0f, 0.03f, h));
        land = img::mix(land, rock, img::smoothstep(0.16f, 0.32f, h + n * 0.05f));
        // Height brings the ice nearer the equator: with n = 0, h = 0.2 adds 0.04, so it starts at
        // polar 0.76 instead of 0.80. The sea has already returned, so it gets no ice.
        float ice = img::smoothstep(0.80f, 0.90f, polar + n * 0.06f + h * 0.2f);
        return img::mix(land, Color{0.92f, 0.94f, 0.97f}, ice);
    });
    return image;
}

Image earthNight()
{
    img::Noise cities(4409);
    Image image(kMapWidth, kMapHeight, 3);
    img::fill(image, [&](float u, float v) {
        SpherePoint p = spherePoint(u, v);
        float h = elevation(p);
        if (h <= 0.0f)
            return Color{0.0f, 0.0f, 0.0f};
        float polar = std::fabs(p.latitude) / (kPi * 0.5f);
        // Cities gather near coasts and in clusters; none on ice or high ground.
        float coast = img::smoothstep(0.12f, 0.0f, h);
        float cluster = img::smoothstep(0.15f, 0.55f, cities.fbm3(p.x * 6, p.y * 6, p.z * 6, 3) + 0.3f);
        float sparkle = cities.noise3(p.x * 180, p.y * 180, p.z * 180);
        float lit = cluster * (0.35f + 0.65f * coast) * img::smoothstep(0.1f, 0.6f, sparkle + 0.2f);
        // With both fades at 1 the factor is -1; the clamp on the next line turns such negative
        // light into 0.
        lit *= 1.0f - img::smoothstep(0.7f, 0.8f, polar) - img::smoothstep(0.18f, 0.3f, h);
        lit = img::clamp01(lit * 1.6f);
        return Color{1.0f, 0.72f, 0.36f} * lit;
    });
    return image;
}

Image earthClouds()
{
    img::Noise clouds(5501);
    Image image(kMapWidth, kMapHeight, 1);
    img::fill(image, [&](float u, float v) {
        SpherePoint p = spherePoint(u, v);
        // Bands follow latitude; a swirl term bends them into storms.
        float swirl = clouds.fbm3(p.x * 2, p.y * 2, p.z * 2, 3) * 1.5f;
        // Seven times a latitude range of pi makes three and a half waves from pole to pole.
        float band = std::sin(p.latitude * 7.0f + swirl) * 0.25f;
        float n = clouds.fbm3(p.x * 3.5f + swirl * 0.3f, p.y * 6.0f, p.z * 3.5f, 7, 0.55f);
        float c = img::smoothstep(0.02f, 0.45f, n + band * 0.6f + 0.08f);
        return Color{c, c, c};
    });
    return image;
}

Image filamentDome()
{
    img::Noise gas(6607);
    img::Noise stars(6611);
    Image image(kMapWidth, kMapHeight, 3);
    img::fill(image, [&](float u, float v) {
        SpherePoint p = spherePoint(u, v);
        // Thin glowing filaments: ridged noise, masked by a broad cloud so most of the sky stays dark.
        float broad = img::smoothstep(-0.1f, 0.5f, gas.fbm3(p.x * 1.5f, p.y * 1.5f, p.z * 1.5f, 4));
        float ridges = 0.0f, amp = 1.0f;
        float x = p.x * 3, y = p.y * 3, z = p.z * 3;
        for (int o = 0; o < 5; ++o) {
            // r is 1 where the noise crosses zero and 0 at +-0.5. The sixth power thins the line:
            // noise 0.05 gives 0.9 and then 0.53, noise 0.25 only 0.016.
            float r = 1.0f - std::fabs(gas.noise3(x, y, z) * 2.0f);
            ridges += amp * std::pow(img::clamp01(r), 6.0f);
            amp *= 0.55f;
            x *= 2.1f, y *= 2.1f, z *= 2.1f;
        }
        // Faint: the nebula stays behind the stars, the planet and the light of the show.
        float f = img::clamp01(ridges * broad * 1.2f);
        Color deep{0.05f, 0.08f, 0.25f}, warm{0.5f, 0.45f, 0.62f};
        Color sky = img::mix(deep, warm, f) * (0.1f + 0.5f * f) * f + Color{0.008f, 0.01f, 0.025f};
        float s = stars.noise3(p.x * 400, p.y * 400, p.z * 400);
        float star = img::smoothstep(0.55f, 0.75f, s) *
                     (0.4f + 0.6f * stars.hash01(static_cast<int>(u * 4096), static_cast<int>(v * 2048)));
        return sky + Color{star, star, star * 1.1f};
    });
    return image;
}

} // namespace gen
