/*
 * Builds four-component float arithmetic component by component; the compound operators compute a
 * whole new vector before assigning it back, so v += v is well defined. The length and normalize
 * functions both rest on dot, which includes w, so a w of 1 adds to the length.
 */
#pragma once

#include "math/Vec3.h"

// Four packed floats; arrays of them go into GPU buffers as they are.
struct Vec4
{
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 0.f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    constexpr Vec3 xyz() const { return {x, y, z}; }

    constexpr Vec4 operator+(const Vec4& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
    constexpr Vec4 operator-(const Vec4& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
    constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vec4& operator+=(const Vec4& b) { return *this = *this + b; }
    Vec4& operator-=(const Vec4& b) { return *this = *this - b; }
    Vec4& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec4&) const = default;
};

constexpr Vec4 operator*(float s, const Vec4& v)
{
    return v * s;
}
constexpr float dot(const Vec4& a, const Vec4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float length(const Vec4& v)
{
    return math::sqrt(dot(v, v));
}
inline Vec4 normalize(const Vec4& v)
{
    float squared = dot(v, v);
    // A zero vector comes back unchanged instead of being divided by zero. For (0, 3, 0, 4),
    // squared is 25 and the factor 0.2, giving (0, 0.6, 0, 0.8).
    return squared > 0.f ? v * (1.f / math::sqrt(squared)) : v;
}

static_assert(sizeof(Vec4) == 4 * sizeof(float));
