#pragma once

#include "math/Vec3.h"

// 3x3 matrix, row-major: element (row i, column j) at index 3i + j. Vectors are columns
// (v' = M * v) and products read right to left. A default-made matrix is the identity.
struct Mat3
{
    float m[9];

    constexpr Mat3() : m{1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f} {}
    constexpr Mat3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8}
    {
    }
    static constexpr Mat3 identity() { return Mat3(); }
    static constexpr Mat3 zero() { return Mat3(0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f); }

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    float& at(int row, int column) { return m[3 * row + column]; }
    float at(int row, int column) const { return m[3 * row + column]; }

    constexpr Vec3 operator*(const Vec3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    constexpr Mat3 operator*(const Mat3& b) const
    {
        Mat3 r = zero();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[3 * i + j] = m[3 * i] * b.m[j] + m[3 * i + 1] * b.m[3 + j] + m[3 * i + 2] * b.m[6 + j];
        return r;
    }
    constexpr bool operator==(const Mat3&) const = default;
};

static_assert(sizeof(Mat3) == 9 * sizeof(float));

constexpr Mat3 multiply(const Mat3& a, const Mat3& b)
{
    return a * b;
}
constexpr Mat3 transpose(const Mat3& a)
{
    return Mat3(a.m[0], a.m[3], a.m[6], a.m[1], a.m[4], a.m[7], a.m[2], a.m[5], a.m[8]);
}
// Adjugate over the determinant. A (nearly) singular matrix gives its adjugate, unscaled.
Mat3 inverse(const Mat3& a);
