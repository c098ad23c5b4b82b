/*
 * Provides a three-component float vector for positions, directions, scales and colours, with the
 * compound assignments, length and normalize built on the plain operators and on dot.
 */
#pragma once

#include "math/MathUtil.h"

// Three packed floats; arrays of them go into GPU buffers as they are.
struct Vec3
{
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // Valid indices are 0 to 2, counted on from x, so the order of the members is part of the
    // interface.
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }

    constexpr Vec3 operator+(const Vec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
    constexpr Vec3 operator-(const Vec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& b) { return *this = *this + b; }
    Vec3& operator-=(const Vec3& b) { return *this = *this - b; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator*(float s, const Vec3& v)
{
    return v * s;
}
// Component-wise product (scales, colours).
constexpr Vec3 multiplyComponents(const Vec3& a, const Vec3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// (1, 0, 0) and (0, 1, 0) give (0, 0, 1). Swapping the arguments flips the sign, so the order used
// in Mat4::lookAt decides which way its side axis points.
constexpr Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& v)
{
    return math::sqrt(dot(v, v));
}
// A zero vector stays zero instead of turning into NaN.
inline Vec3 normalize(const Vec3& v)
{
    // The comparison below is also false for NaN, so a vector with a NaN component comes back
    // unchanged.
    float squared = dot(v, v);
    return squared > 0.f ? v * (1.f / math::sqrt(squared)) : v;
}

// Buffer uploads count on a stride of three floats, without padding.
static_assert(sizeof(Vec3) == 3 * sizeof(float));
