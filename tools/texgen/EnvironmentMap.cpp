/*
 * Paints sky, mountains, sea and sun glow onto six cube faces by turning each pixel into a
 * direction and colouring that direction. As the colour depends on the direction alone, with one
 * noise field for all faces, the picture runs on across the cube's edges.
 */
#include "Generators.h"

#include "imagelib/Noise.h"

#include <cmath>

namespace gen {

using img::Color;
using img::Image;

std::vector<Image> environmentFaces(int size)
{
    img::Noise noise(9801);
    const float sun[3] = {0.45f, 0.35f, -0.82f};
    std::vector<Image> faces;
    for (int face = 0; face < 6; ++face) {
        Image image(size, size, 3);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Pixel centres map to -1..1: with size 4, x = 0 gives -0.75 and x = 3 gives 0.75.
                float s = (x + 0.5f) / size * 2 - 1, t = (y + 0.5f) / size * 2 - 1;
                float d[3];
                switch (face) { // the usual cube-face directions, rows top first
                case 0: d[0] = 1; d[1] = -t; d[2] = -s; break;
                case 1: d[0] = -1; d[1] = -t; d[2] = s; break;
                case 2: d[0] = s; d[1] = 1; d[2] = t; break;
                case 3: d[0] = s; d[1] = -1; d[2] = -t; break;
                case 4: d[0] = s; d[1] = -t; d[2] = 1; break;
                default: d[0] = -s; d[1] = -t; d[2] = -1; break;
                }
                // One component is always 1 or -1, so the length is at least 1 and the division
                // cannot fail.
                float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                for (float& c : d)
                    c /= len;
                float azimuth = std::atan2(d[2], d[0]);
                // Distant mountains: a ridge line of the azimuth, periodic around the horizon.
                float ridge = 0.04f + 0.10f * (0.5f + 0.5f * noise.fbm(azimuth / 6.2831853f * 8 + 8, 0.5f, 8, 5));
                // The azimuth spans one turn, so the noise coordinate above runs from 4 to 12.
                // That is exactly its period of 8, and the ridge joins up where atan2 jumps from
                // pi to -pi.
                Color zenith{0.18f, 0.38f, 0.72f}, horizon{0.72f, 0.80f, 0.88f}, sea{0.05f, 0.16f, 0.22f};
                Color c;
                if (d[1] >= 0) {
                    c = img::mix(horizon, zenith, std::pow(d[1], 0.5f));
                    if (d[1] < ridge) {
                        float haze = d[1] / ridge;
                        c = img::mix(Color{0.30f, 0.36f, 0.42f}, Color{0.42f, 0.48f, 0.55f}, haze);
                    }
                } else {
                    c = img::mix(Color{0.35f, 0.45f, 0.5f}, sea, std::pow(-d[1], 0.4f));
                }
                float sunDot = d[0] * sun[0] + d[1] * sun[1] + d[2] * sun[2];
                // Both powers are even, so without the clamp to zero a second sun would glow on
                // the opposite side. The first term is a tight disc, the second a wide halo: at
                // sunDot 0.9 they give about 0.002 and 0.13.
                float glow = std::pow(std::max(0.0f, sunDot), 64.0f) * 1.5f + std::pow(std::max(0.0f, sunDot), 6.0f) * 0.25f;
                c = c + Color{1.0f, 0.9f, 0.7f} * glow;
                image.setPixel(x, y, Color{img::clamp01(c.r), img::clamp01(c.g), img::clamp01(c.b)});
            }
        faces.push_back(std::move(image));
    }
    return faces;
}

} // namespace gen
