/*
 * Casts one ray through each pixel centre of a small fixed scene and stores colour and depth as a
 * GL framebuffer would hold them. Floor, wall and spheres compete through one running distance t,
 * so the nearest surface supplies colour and normal. One directional light shades it unless it is
 * emissive, and its distance along the view axis becomes the depth. Nothing is random, so the
 * scene is the same on every call.
 */
#include "SyntheticFrame.h"

#include <algorithm>
#include <cmath>

namespace {

struct V3
{
    double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 normalize(V3 a) { return a * (1.0 / std::sqrt(dot(a, a))); }

struct Sphere
{
    V3 centre;
    double radius;
    V3 colour;
    bool emissive;
};

// The camera sits at the origin looking down -z; the floor is y = -1, the wall z = -16.
const Sphere kSpheres[] = {
    {{0.0, 0.0, -7.0}, 1.0, {0.8, 0.35, 0.25}, false},   {{-2.4, -0.4, -9.0}, 0.6, {0.3, 0.6, 0.8}, false},
    {{2.2, -0.3, -5.5}, 0.7, {0.5, 0.75, 0.35}, false},  {{-1.0, -0.75, -4.2}, 0.25, {0.9, 0.85, 0.6}, false},
    {{1.1, 1.4, -8.0}, 0.12, {1.0, 0.95, 0.8}, true},    {{-3.0, 1.1, -12.0}, 0.15, {1.0, 0.9, 0.7}, true},
    {{3.4, 2.0, -14.0}, 0.2, {0.9, 0.95, 1.0}, true},
};
constexpr double kFloorY = -1.0;
constexpr double kWallZ = -16.0;
constexpr double kNear = 1.0;
constexpr double kFar = 1024.0;

// Solves |dir * t - centre| = radius for a ray from the origin; dir must have unit length, as the
// quadratic's leading factor is left out. The smaller root is the near side, and a miss gives -1,
// which the caller's ts > 0 test rejects. Straight ahead at the first sphere: b = 7, c = 48, h =
// 1, distance 6.
double hitSphere(V3 dir, const Sphere& s)
{
    const double b = dot(dir, s.centre);
    const double c = dot(s.centre, s.centre) - s.radius * s.radius;
    const double h = b * b - c;
    if (h < 0.0)
        return -1.0;
    return b - std::sqrt(h);
}

} // namespace

SyntheticFrame SyntheticFrame::render(int width, int height)
{
    SyntheticFrame frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(size_t(width) * height * 4);
    frame.depth.resize(size_t(width) * height);
    frame.depthStencil.resize(size_t(width) * height);
    const double tanHalf = std::tan(22.5 * 3.14159265358979 / 180.0);
    const double aspect = double(width) / double(height);
    const V3 light = normalize({-0.5, 0.8, 0.4});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = ((x + 0.5) / width * 2.0 - 1.0) * tanHalf * aspect;
            // Row 0 gets the most negative v and so looks down, which puts the bottom row first.
            const double v = ((y + 0.5) / height * 2.0 - 1.0) * tanHalf;
            const V3 dir = normalize({u, v, -1.0});
            double t = 1e30;
            V3 colour{0.0, 0.0, 0.0};
            // Already the floor's normal, so the floor branch leaves it alone.
            V3 normal{0.0, 1.0, 0.0};
            bool emissive = false;
            if (dir.y < 0.0) {
                t = kFloorY / dir.y;
                const V3 p = dir * t;
                // Rounding down keeps the squares equal across zero; truncation would put -0.5 and
                // 0.5 in the same cell.
                const bool check = (int(std::floor(p.x)) + int(std::floor(p.z))) & 1;
                colour = check ? V3{0.55, 0.55, 0.5} : V3{0.3, 0.3, 0.32};
            }
            if (dir.z < 0.0 && kWallZ / dir.z < t) {
                t = kWallZ / dir.z;
                const V3 p = dir * t;
                const bool stripe = int(std::floor(p.x * 2.0)) & 1;
                colour = stripe ? V3{0.45, 0.4, 0.5} : V3{0.4, 0.36, 0.45};
                normal = {0.0, 0.0, 1.0};
            }
            for (const Sphere& s : kSpheres) {
                const double ts = hitSphere(dir, s);
                if (ts > 0.0 && ts < t) {
                    t = ts;
                    colour = s.colour;
                    normal = normalize(dir * ts - s.centre);
                    emissive = s.emissive;
                }
            }
            double z = kFar;
            V3 shaded{0.0, 0.0, 0.0};
            if (t < 1e29) {
                // The depth buffer measures along the view axis, while t runs along the slanted
                // ray.
                z = -(dir * t).z;
                shaded = emissive ? colour : colour * (0.25 + 0.75 * std::max(0.0, dot(normal, light)));
            } else {
                const double sky = std::clamp(dir.y * 2.0, 0.0, 1.0);
                shaded = V3{0.35, 0.45, 0.7} * (1.0 - sky) + V3{0.1, 0.15, 0.4} * sky;
            }
            const size_t i = size_t(y) * width + x;
            const V3 c = shaded;
            const double channels[4] = {c.x, c.y, c.z, 1.0};
            for (int k = 0; k < 4; ++k)
                frame.rgba[i * 4 + k] = uint8_t(std::lround(std::clamp(channels[k], 0.0, 1.0) * 255.0));
            // Hyperbolic, as a perspective projection makes it: z = 1 gives 0 and z = 2 already
            // about 0.5005.
            const double d = z >= kFar ? 1.0 : (1.0 / kNear - 1.0 / z) / (1.0 / kNear - 1.0 / kFar);
            frame.depth[i] = float(d);
            // 16777215 is 2^24 - 1: depth fills the upper 24 bits and the stencil byte stays zero.
            frame.depthStencil[i] = uint32_t(std::lround(d * 16777215.0)) << 8;
        }
    }
    return frame;
}
