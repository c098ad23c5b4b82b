/*
 * Provides a two-component float vector whose operators return new values, with the compound
 * assignments, length and normalize built on those operators and on dot.
 */
#pragma once

#include "math/MathUtil.h"

// Two packed floats; arrays of them go into GPU buffers as they are.
struct Vec2
{
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    // Index 0 is x and 1 is y, counted on from x, so the members must stay adjacent and in this
    // order.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    constexpr Vec2 operator+(const Vec2& b) const { return {x + b.x, y + b.y}; }
    constexpr Vec2 operator-(const Vec2& b) const { return {x - b.x, y - b.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& b) { return *this = *this + b; }
    Vec2& operator-=(const Vec2& b) { return *this = *this - b; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator*(float s, const Vec2& v)
{
    return v * s;
}
constexpr float dot(const Vec2& a, const Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float length(const Vec2& v)
{
    return math::sqrt(dot(v, v));
}
// A zero vector stays zero instead of turning into NaN.
inline Vec2 normalize(const Vec2& v)
{
    // (3, 4) has squared length 25 and is scaled by 0.2 to (0.6, 0.8).
    float squared = dot(v, v);
    return squared > 0.f ? v * (1.f / math::sqrt(squared)) : v;
}

// Stops the build if an added member or virtual function changes the packed size.
static_assert(sizeof(Vec2) == 2 * sizeof(float));
