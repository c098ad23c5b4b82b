#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace img {

struct Color
{
    float r = 0, g = 0, b = 0, a = 1;
};

Color mix(const Color& a, const Color& b, float t);
Color operator*(const Color& c, float s);
Color operator+(const Color& a, const Color& b);

// A picture in linear floats, 1 to 4 channels, rows top first (as files store them).
class Image
{
public:
    Image() = default;
    Image(int width, int height, int channels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int channels() const { return m_channels; }

    float& at(int x, int y, int c) { return m_data[index(x, y) + c]; }
    float at(int x, int y, int c) const { return m_data[index(x, y) + c]; }
    // Wraps coordinates, for tileable sampling.
    float wrapped(int x, int y, int c) const;
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, const Color& color);
    // Bilinear, wrapping, u and v in [0, 1).
    float sample(float u, float v, int c) const;

    // 8-bit values, rows top first, channels interleaved.
    std::vector<uint8_t> toBytes() const;

private:
    std::size_t index(int x, int y) const { return (static_cast<std::size_t>(y) * m_width + x) * m_channels; }
    int m_width = 0;
    int m_height = 0;
    int m_channels = 0;
    std::vector<float> m_data;
};

} // namespace img
