/*
 * Implements colour arithmetic and a float image kept as one interleaved array, zeroed on
 * construction. pixel() and setPixel() convert between the stored channels and a full Color, while
 * wrapped() folds coordinates back into the image and gives sample() its neighbours across the
 * edges. Values stay unclamped until toBytes() reduces them to 8 bits.
 */
#include "imagelib/Image.h"

#include <algorithm>
#include <cmath>

namespace img {

Color mix(const Color& a, const Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color operator*(const Color& c, float s)
{
    return {c.r * s, c.g * s, c.b * s, c.a * s};
}

Color operator+(const Color& a, const Color& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

Image::Image(int width, int height, int channels)
    : m_width(width), m_height(height), m_channels(channels),
      m_data(static_cast<size_t>(width) * height * channels, 0.0f)
{
}

float Image::wrapped(int x, int y, int c) const
{
    // The % operator keeps the sign of its left side, so the size is added back: with width 8, x =
    // -1 gives -1, then 7. The image must not be empty, as % by zero is undefined.
    x = ((x % m_width) + m_width) % m_width;
    y = ((y % m_height) + m_height) % m_height;
    return at(x, y, c);
}

Color Image::pixel(int x, int y) const
{
    Color c;
    float* out[4] = {&c.r, &c.g, &c.b, &c.a};
    for (int i = 0; i < m_channels; ++i)
        *out[i] = at(x, y, i);
    if (m_channels == 1)
        c.g = c.b = c.r;
    if (m_channels == 2) {
        // The second channel was read into g but means alpha, so it moves to a before grey
        // overwrites g.
        c.a = c.g;
        c.g = c.b = c.r;
    }
    return c;
}

void Image::setPixel(int x, int y, const Color& color)
{
    switch (m_channels) {
    case 1:
        at(x, y, 0) = color.r;
        break;
    case 2:
        at(x, y, 0) = color.r;
        at(x, y, 1) = color.a;
        break;
    default:
        at(x, y, 0) = color.r;
        at(x, y, 1) = color.g;
        at(x, y, 2) = color.b;
        if (m_channels == 4)
            at(x, y, 3) = color.a;
    }
}

float Image::sample(float u, float v, int c) const
{
    // Texel centres lie at half units. With width 4, u = 0 gives x = -0.5, which blends columns 3
    // and 0 equally.
    float x = u * m_width - 0.5f, y = v * m_height - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    float a = wrapped(x0, y0, c) + (wrapped(x0 + 1, y0, c) - wrapped(x0, y0, c)) * fx;
    float b = wrapped(x0, y0 + 1, c) + (wrapped(x0 + 1, y0 + 1, c) - wrapped(x0, y0 + 1, c)) * fx;
    return a + (b - a) * fy;
}

std::vector<uint8_t> Image::toBytes() const
{
    std::vector<uint8_t> bytes(m_data.size());
    // Clamping first keeps overshoot from wrapping round in the byte; 0.5 becomes 127.5 and rounds
    // to 128.
    for (size_t i = 0; i < m_data.size(); ++i)
        bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(m_data[i], 0.0f, 1.0f) * 255.0f));
    return bytes;
}

} // namespace img
