/*
 * Works on float images: fills them from a shader, blurs them, stretches a channel to full range
 * and turns heights into normals. The functions share no state and can be chained, for example
 * fill, blur, normalize, then normalMapFromHeight, which reads channel 0 only. The blur and the
 * normal map read neighbours through wrapped(), so opposite edges stay joined.
 */
#include "imagelib/Draw.h"

#include <algorithm>
#include <cmath>

namespace img {

void fill(Image& image, const std::function<Color(float u, float v)>& shader)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, shader((x + 0.5f) / image.width(), (y + 0.5f) / image.height()));
}

Image normalMapFromHeight(const Image& height, float strength)
{
    Image out(height.width(), height.height(), 3);
    for (int y = 0; y < height.height(); ++y)
        for (int x = 0; x < height.width(); ++x) {
            // Central difference: the two neighbours are two texels apart, hence the 0.5. With
            // strength 1, left 0.2 and right 0.6 give dx = 0.2; if dy is 0, red becomes -0.2 /
            // 1.02 * 0.5 + 0.5, about 0.40.
            float dx = (height.wrapped(x + 1, y, 0) - height.wrapped(x - 1, y, 0)) * 0.5f * strength;
            // Rows run top to bottom in the file, so +v (up the texture) is -y.
            float dy = (height.wrapped(x, y - 1, 0) - height.wrapped(x, y + 1, 0)) * 0.5f * strength;
            float nx = -dx, ny = -dy, nz = 1.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            out.at(x, y, 0) = nx / len * 0.5f + 0.5f;
            out.at(x, y, 1) = ny / len * 0.5f + 0.5f;
            out.at(x, y, 2) = nz / len * 0.5f + 0.5f;
        }
    return out;
}

void blur(Image& image, int radius, int passes)
{
    if (radius <= 0)
        return;
    // Rows are summed into temp and columns read back from it; summing in place would feed already
    // blurred neighbours into later sums.
    Image temp = image;
    float scale = 1.0f / (2 * radius + 1);
    for (int p = 0; p < passes; ++p) {
        for (int c = 0; c < image.channels(); ++c) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    float sum = 0;
                    for (int k = -radius; k <= radius; ++k)
                        sum += image.wrapped(x + k, y, c);
                    temp.at(x, y, c) = sum * scale;
                }
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    float sum = 0;
                    for (int k = -radius; k <= radius; ++k)
                        sum += temp.wrapped(x, y + k, c);
                    image.at(x, y, c) = sum * scale;
                }
        }
    }
}

void normalize(Image& image, int channel)
{
    float lo = 1e30f, hi = -1e30f;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            lo = std::min(lo, image.at(x, y, channel));
            hi = std::max(hi, image.at(x, y, channel));
        }
    // A flat channel has no range; dividing by 1 turns it to zeros instead of dividing by zero.
    float range = hi > lo ? hi - lo : 1.0f;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.at(x, y, channel) = (image.at(x, y, channel) - lo) / range;
}

} // namespace img
