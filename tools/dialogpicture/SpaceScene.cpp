/*
 * Draws a planet, its sun and the stars behind it pixel by pixel, then turns the result into
 * bytes. drawSpaceScene averages 16 samples per pixel, each from planetSurface or space depending
 * on whether it falls on the planet's disc, then adds stars and sun once. Surface, clouds, towns
 * and nebula come from fbm, which sums valueNoise over lattice values made by hash, so nothing
 * random enters from outside. Light stays linear and unbounded until toneMap squeezes it into
 * sRGB.
 */
#include "SpaceScene.h"

#include <cstdint>

namespace {

struct Vec3
{
    float x, y, z;
};

Vec3 normalize(Vec3 v)
{
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

float dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Unsigned arithmetic wraps, so overflow is well defined here, also for negative coordinates. The
// shifts carry high bits down, since lattice keeps only the low 24.
uint32_t hash(int32_t x, int32_t y, int32_t z)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 static_cast<uint32_t>(z) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// 24 bits give 0 to 16777215; divided by 8388607.5 that is 0 to 2, and less 1 gives -1 to 1.
float lattice(int32_t x, int32_t y, int32_t z)
{
    return static_cast<float>(hash(x, y, z) & 0xffffff) / 8388607.5f - 1.0f;
}

// Value noise in [-1, 1] with a quintic fade, so octaves show no grid creases.
float valueNoise(Vec3 p)
{
    // floor, because a plain cast rounds towards zero: -0.3 must lie in cell -1 at fraction 0.7,
    // or the pattern would break at zero.
    float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
    auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    float u = fade(p.x - fx), v = fade(p.y - fy), w = fade(p.z - fz);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float x00 = lerp(lattice(ix, iy, iz), lattice(ix + 1, iy, iz), u);
    float x10 = lerp(lattice(ix, iy + 1, iz), lattice(ix + 1, iy + 1, iz), u);
    float x01 = lerp(lattice(ix, iy, iz + 1), lattice(ix + 1, iy, iz + 1), u);
    float x11 = lerp(lattice(ix, iy + 1, iz + 1), lattice(ix + 1, iy + 1, iz + 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

// Each octave has half the strength and about twice the frequency of the one before, and the
// offsets keep them from sharing a lattice point at the origin. The weights stay below 1 in sum:
// three octaves reach 0.875 at most.
float fbm(Vec3 p, int octaves)
{
    float sum = 0.0f, amplitude = 0.5f;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(p);
        p = {p.x * 2.03f + 17.1f, p.y * 2.03f - 5.3f, p.z * 2.03f + 9.7f};
        amplitude *= 0.5f;
    }
    return sum;
}

// Rows count downwards and z points to the viewer, so this is light from the upper right, slightly
// in front.
const Vec3 SunDirection = normalize({0.8f, -0.45f, 0.22f});

const Colour SunLight{1.0f, 0.88f, 0.72f};
const Colour Sky{0.25f, 0.55f, 1.0f};
const Colour CityLight{1.0f, 0.52f, 0.16f};

// n is the unit normal, with n.z 1 in the middle of the disc and near 0 at the limb. One height
// value drives coast, sea depth, ground colour and where towns end, so these stay in step.
Colour planetSurface(Vec3 n)
{
    // Tilted so the continents do not line up with the picture's axes.
    Vec3 p{n.x * 0.8f + n.z * 0.6f, n.y * 0.92f - n.z * 0.39f, -n.x * 0.6f + n.z * 0.8f};
    float height = fbm({p.x * 2.4f + 3.0f, p.y * 2.4f, p.z * 2.4f}, 7);
    float land = smoothstep(0.04f, 0.07f, height);
    float shallow = smoothstep(-0.22f, 0.05f, height);
    Colour ocean = mix(Colour{0.004f, 0.03f, 0.07f}, Colour{0.02f, 0.26f, 0.28f}, shallow * shallow);
    Colour ground = mix(Colour{0.50f, 0.42f, 0.26f}, Colour{0.10f, 0.19f, 0.06f}, smoothstep(0.06f, 0.14f, height));
    ground = mix(ground, Colour{0.28f, 0.25f, 0.21f}, smoothstep(0.22f, 0.34f, height));

    float nDotL = dot(n, SunDirection);
    float day = smoothstep(-0.06f, 0.22f, nDotL);
    Colour lit = mix(ocean, ground, land) * (std::max(nDotL, 0.0f) * 1.7f + 0.01f);

    // Sun glint on open water.
    Vec3 halfway = normalize({SunDirection.x, SunDirection.y, SunDirection.z + 1.0f});
    float glint = std::pow(std::max(dot(n, halfway), 0.0f), 70.0f) * (1.0f - land) * 1.4f;
    lit = lit + SunLight * glint;

    // Cloud bands: stretched along the latitude, thinner towards the limb.
    float cloud =
        fbm({p.x * 3.0f, p.y * 10.0f + 40.0f, p.z * 3.0f}, 6) + 0.35f * fbm({p.x * 7.0f, p.y * 7.0f, p.z * 7.0f}, 4);
    float cover = smoothstep(0.08f, 0.42f, cloud);
    lit = mix(lit, Colour{0.85f, 0.88f, 0.92f} * (std::max(nDotL, 0.0f) * 1.9f + 0.005f), cover * 0.9f);

    // Towns on the night side: clusters of fine noise on land, hidden by cloud.
    float towns = smoothstep(0.18f, 0.34f, fbm({p.x * 40.0f, p.y * 40.0f, p.z * 40.0f}, 3));
    // Each factor can put the lights out: sea, heights above 0.3 and full cloud.
    towns *= land * (1.0f - smoothstep(0.2f, 0.3f, height)) * (1.0f - cover);
    lit = lit + CityLight * (towns * (1.0f - day) * 0.9f);

    // Atmosphere: a blue rim, warmer where it meets the terminator.
    float rim = std::pow(1.0f - n.z, 3.5f);
    float scatter = smoothstep(-0.35f, 0.5f, nDotL);
    Colour air = mix(Colour{1.0f, 0.5f, 0.25f}, Sky, smoothstep(-0.1f, 0.35f, nDotL));
    return lit + air * (rim * scatter * 1.1f) + Sky * (0.02f * day);
}

Colour space(float x, float y, const SceneLayout& layout, const Picture& picture)
{
    Colour colour = mix(Colour{0.002f, 0.003f, 0.010f}, Colour{0.006f, 0.012f, 0.030f}, y / picture.height);
    // Faint cold nebula.
    float cloud = fbm({x * 0.018f, y * 0.03f, 4.2f}, 5);
    colour = colour + Colour{0.010f, 0.006f, 0.024f} * smoothstep(-0.1f, 0.5f, cloud);

    // Halo of the atmosphere above the limb.
    float dx = x - layout.planetX, dy = y - layout.planetY;
    float distance = std::sqrt(dx * dx + dy * dy);
    // drawSpaceScene calls this only for samples off the disc, so with a positive radius the
    // distance is not zero.
    Vec3 edge{dx / distance, dy / distance, 0.0f};
    float above = distance - layout.planetRadius;
    float lit = smoothstep(-0.45f, 0.7f, dot(edge, SunDirection));
    colour = colour + Sky * (std::exp(-above / 5.0f) * 0.9f * lit) + Sky * (std::exp(-above / 20.0f) * 0.05f * lit);
    return colour;
}

Colour sun(float x, float y, const SceneLayout& layout, const Picture& picture)
{
    const float SunX = layout.sunX, SunY = layout.sunY;
    float dx = x - SunX, dy = y - SunY;
    float d = std::sqrt(dx * dx + dy * dy);
    // Three falloffs: a core of about 2 pixels, a halo of 12 and a wide glow of 48; at the centre
    // they add up to 6.77.
    float glow = 6.0f * std::exp(-d / 2.2f) + 0.7f * std::exp(-d / 12.0f) + 0.07f * std::exp(-d / 48.0f);
    float streak = 0.9f * std::exp(-std::fabs(dy) / 0.9f) * std::exp(-std::fabs(dx) / 90.0f);
    Colour light = SunLight * (glow + streak);

    // Ghosts of the lens along the line from the sun through the picture's centre.
    const struct
    {
        float along, radius, strength;
        Colour tint;
    } ghosts[] = {{0.55f, 5.0f, 0.05f, {1.0f, 0.55f, 0.2f}},
                  {1.25f, 9.0f, 0.03f, {0.3f, 0.8f, 0.8f}},
                  {1.6f, 3.0f, 0.08f, {1.0f, 0.6f, 0.25f}}};
    for (const auto& ghost : ghosts) {
        // Twice along, so 0.5 would be the picture's centre: with width 400 and the sun at x 300,
        // 0.55 gives 190 and 1.25 gives 50.
        float gx = SunX + (picture.width / 2 - SunX) * ghost.along * 2.0f;
        float gy = SunY + (picture.height / 2 - SunY) * ghost.along * 2.0f;
        float r = std::sqrt((x - gx) * (x - gx) + (y - gy) * (y - gy));
        light = light + ghost.tint * (ghost.strength * smoothstep(ghost.radius + 1.0f, ghost.radius * 0.6f, r));
    }
    return light;
}

Colour starField(int x, int y)
{
    // Separate bits of one hash decide on presence, brightness and tint. 11 of 1024 values make a
    // star, about one pixel in 93.
    uint32_t h = hash(x, y, 7);
    if ((h & 1023u) > 10u)
        return {};
    float brightness = std::pow(static_cast<float>((h >> 10) & 255u) / 255.0f, 3.0f) * 1.4f + 0.04f;
    Colour tint = ((h >> 20) & 3u) == 0 ? Colour{1.0f, 0.8f, 0.6f} : Colour{0.8f, 0.88f, 1.0f};
    return tint * brightness;
}

} // namespace

void drawSpaceScene(Picture& picture, const SceneLayout& layout)
{
    const float PlanetX = layout.planetX, PlanetY = layout.planetY, PlanetRadius = layout.planetRadius;
    constexpr int Samples = 4; // per axis: soft planet edge and sun core
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            Colour sum;
            float onPlanet = 0.0f;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    float px = x + (sx + 0.5f) / Samples, py = y + (sy + 0.5f) / Samples;
                    float nx = (px - PlanetX) / PlanetRadius, ny = (py - PlanetY) / PlanetRadius;
                    float r2 = nx * nx + ny * ny;
                    if (r2 < 1.0f) {
                        sum = sum + planetSurface({nx, ny, std::sqrt(1.0f - r2)});
                        onPlanet += 1.0f;
                    } else {
                        sum = sum + space(px, py, layout, picture);
                    }
                }
            float coverage = onPlanet / (Samples * Samples);
            Colour colour = sum * (1.0f / (Samples * Samples));
            // A star is one value per pixel, so the planet hides it by its share: with 12 of 16
            // samples on the disc, a quarter of the star remains.
            colour = colour + starField(x, y) * (1.0f - coverage);
            // Added last and over the planet too, so the glare lies in front of everything.
            colour = colour + sun(x + 0.5f, y + 0.5f, layout, picture);
            picture.at(x, y) = colour;
        }
}

void toneMap(const Picture& picture, std::vector<unsigned char>& rgb)
{
    rgb.resize(picture.pixels.size() * 3);
    auto encode = [](float linear) {
        // Nears 1 without a hard cut, so bright light flattens instead of clipping: linear 1.0
        // maps to about 0.74 and ends as byte 223.
        float mapped = 1.0f - std::exp(-linear * 1.35f);
        float srgb = mapped <= 0.0031308f ? mapped * 12.92f : 1.055f * std::pow(mapped, 1.0f / 2.4f) - 0.055f;
        return static_cast<unsigned char>(std::lround(clamp01(srgb) * 255.0f));
    };
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        rgb[i * 3 + 0] = encode(picture.pixels[i].r);
        rgb[i * 3 + 1] = encode(picture.pixels[i].g);
        rgb[i * 3 + 2] = encode(picture.pixels[i].b);
    }
}
