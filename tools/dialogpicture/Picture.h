/*
 * Colour arithmetic and a pixel grid in unclamped linear floats, with the clamping and blending
 * helpers for drawing into it.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

struct Colour
{
    float r = 0.0f, g = 0.0f, b = 0.0f;
};

inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator*(Colour a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Colour operator*(Colour a, Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Colour mix(Colour a, Colour b, float t) { return a * (1.0f - t) + b * t; }

// Linear-light RGB picture, row 0 at the top.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    // Stored row by row and read without a bounds check: x and y must lie inside the picture.
    Colour& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The edges must differ but may be reversed: with 6 and 3 the result is 1 up to 3 and falls to 0
// at 6.
inline float smoothstep(float edge0, float edge1, float x)
{
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}
