/*
 * Computes repeatable noise by hashing integer lattice coordinates with a seed, without tables or
 * changing state. tiled() and noise3() turn the hash into corner gradients and blend them with
 * fade(), while cellular() turns it into feature points through hash01(). fbm(), ridged() and
 * fbm3() sum octaves at rising frequency and divide by the total weight, so they need at least one
 * octave.
 */
#include "imagelib/Noise.h"

#include <algorithm>
#include <cmath>

namespace img {

namespace {

// The quintic has zero first and second derivatives at 0 and 1, so neighbouring lattice cells join
// without creases.
float fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

int wrap(int i, int period)
{
    return ((i % period) + period) % period;
}

} // namespace

float smoothstep(float edge0, float edge1, float x)
{
    // The two edges must differ. In falling order they give a falling curve: edges 1 and 0 with x
    // = 0.25 give t = 0.75.
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float clamp01(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

uint32_t Noise::hash(int x, int y, int z) const
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflow give the same
    // bits on every machine.
    uint32_t h = m_seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Noise::hash01(int x, int y, int z) const
{
    // The 24 bits kept fit a float exactly, so the largest result is 16777215 / 16777216, still
    // below 1.
    return (hash(x, y, z) >> 8) * (1.0f / 16777216.0f);
}

float Noise::tiled(float x, float y, int period) const
{
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    auto grad = [&](int ix, int iy, float dx, float dy) {
        // Only the hashed corner is wrapped, not the offsets: with period 4, corner 4 takes the
        // gradient of corner 0, which closes the tile.
        uint32_t h = hash(wrap(ix, period), wrap(iy, period), 0);
        float angle = (h >> 8) * (6.28318530718f / 16777216.0f);
        return std::cos(angle) * dx + std::sin(angle) * dy;
    };
    float n00 = grad(xi, yi, fx, fy);
    float n10 = grad(xi + 1, yi, fx - 1, fy);
    float n01 = grad(xi, yi + 1, fx, fy - 1);
    float n11 = grad(xi + 1, yi + 1, fx - 1, fy - 1);
    float u = fade(fx), v = fade(fy);
    // With unit gradients the blend peaks at sqrt(1/2), so sqrt(2) stretches it to [-1, 1].
    return lerp(lerp(n00, n10, u), lerp(n01, n11, u), v) * 1.41421356f;
}

float Noise::fbm(float x, float y, int period, int octaves, float gain) const
{
    float sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * tiled(x, y, period);
        norm += amplitude;
        amplitude *= gain;
        // Position and period double together: a tile edge at x = 4 with period 4 becomes x = 8
        // with period 8.
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}

float Noise::ridged(float x, float y, int period, int octaves) const
{
    float sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float n = 1.0f - std::fabs(tiled(x, y, period));
        // n is 1 where the noise crosses zero; squaring narrows the crests around it.
        sum += amplitude * n * n;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}

void Noise::cellular(float x, float y, int period, float& f1, float& f2) const
{
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    f1 = f2 = 1e9f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = xi + dx, cy = yi + dy;
            int wx = wrap(cx, period), wy = wrap(cy, period);
            // The wrapped cell picks the point but the unwrapped cell places it, so distances hold
            // across the tile edge. The last arguments, 1 and 2, draw separate x and y offsets.
            float px = cx + hash01(wx, wy, 1), py = cy + hash01(wx, wy, 2);
            float d = std::hypot(px - x, py - y);
            if (d < f1) {
                f2 = f1;
                f1 = d;
            } else if (d < f2) {
                f2 = d;
            }
        }
}

float Noise::noise3(float x, float y, float z) const
{
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y)),
        zi = static_cast<int>(std::floor(z));
    float fx = x - xi, fy = y - yi, fz = z - zi;
    auto grad = [&](int ix, int iy, int iz, float dx, float dy, float dz) {
        uint32_t h = hash(ix, iy, iz);
        // 12 edge directions of a cube, as classic gradient noise uses.
        static const float g[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                       {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
        const float* d = g[h % 12];
        return d[0] * dx + d[1] * dy + d[2] * dz;
    };
    float u = fade(fx), v = fade(fy), w = fade(fz);
    float x00 = lerp(grad(xi, yi, zi, fx, fy, fz), grad(xi + 1, yi, zi, fx - 1, fy, fz), u);
    float x10 = lerp(grad(xi, yi + 1, zi, fx, fy - 1, fz), grad(xi + 1, yi + 1, zi, fx - 1, fy - 1, fz), u);
    float x01 = lerp(grad(xi, yi, zi + 1, fx, fy, fz - 1), grad(xi + 1, yi, zi + 1, fx - 1, fy, fz - 1), u);
    float x11 =
        lerp(grad(xi, yi + 1, zi + 1, fx, fy - 1, fz - 1), grad(xi + 1, yi + 1, zi + 1, fx - 1, fy - 1, fz - 1), u);
    return lerp(lerp(x00, x10, v), lerp(x01, x11, v), w);
}

float Noise::fbm3(float x, float y, float z, int octaves, float gain) const
{
    float sum = 0, amplitude = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * noise3(x, y, z);
        norm += amplitude;
        amplitude *= gain;
        // Gradient noise is zero at lattice points; a factor just off 2 keeps the octaves from
        // sharing those zeros at every integer position. Nothing has to tile here, so the factor
        // need not be whole.
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

} // namespace img
