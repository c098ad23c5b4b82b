#pragma once

#include "math/Mat3.h"
#include "math/Vec4.h"

// 4x4 matrix, row-major: element (row i, column j) at index 4i + j. Vectors are columns
// (p' = M * p), so an affine matrix keeps its translation in elements 3, 7 and 11 and
// products read right to left: world = parentWorld * local, modelView = view * world.
// Shaders receive it in this order with the upload's transpose flag set.
// A default-made matrix is the identity.
struct Mat4
{
    float m[16];

    constexpr Mat4() : m{1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f} {}
    static constexpr Mat4 identity() { return Mat4(); }
    static constexpr Mat4 zero()
    {
        Mat4 r;
        for (float& v : r.m)
            v = 0.f;
        return r;
    }

    static constexpr Mat4 translation(const Vec3& v)
    {
        Mat4 r;
        r.m[3] = v.x;
        r.m[7] = v.y;
        r.m[11] = v.z;
        return r;
    }
    static constexpr Mat4 scaling(const Vec3& s)
    {
        Mat4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    // Euler rotation of r = (heading, pitch, bank): Ry(-heading) * Rz(-bank) * Rx(-pitch),
    // so pitch applies first, then bank, then heading.
    static Mat4 rotationHPB(const Vec3& r) { return translationRotationScale(Vec3(), r, Vec3(1.f, 1.f, 1.f)); }
    // T * R, T * R * S and T * R * T(-pivot) in one go, as node transforms need them.
    static Mat4 translationRotation(const Vec3& position, const Vec3& rotation)
    {
        return translationRotationScale(position, rotation, Vec3(1.f, 1.f, 1.f));
    }
    static Mat4 translationRotationScale(const Vec3& position, const Vec3& rotation, const Vec3& scale);
    static Mat4 translationRotationPivot(const Vec3& position, const Vec3& rotation, const Vec3& pivot);
    // Frustum projection; the field of view is vertical, in degrees.
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // View matrix of an eye looking at target; no guard against a zero view direction.
    static Mat4 lookAt(const Vec3& target, const Vec3& up, const Vec3& eye);

    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }

    constexpr Mat4 operator*(const Mat4& b) const
    {
        Mat4 r = zero();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[4 * i + j] = m[4 * i] * b.m[j] + m[4 * i + 1] * b.m[4 + j] + m[4 * i + 2] * b.m[8 + j] +
                                 m[4 * i + 3] * b.m[12 + j];
        return r;
    }
    // this = this * b: b is applied first.
    Mat4& operator*=(const Mat4& b) { return *this = *this * b; }
    constexpr Vec4 operator*(const Vec4& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w, m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7] * v.w,
                m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11] * v.w,
                m[12] * v.x + m[13] * v.y + m[14] * v.z + m[15] * v.w};
    }
    // Affine use: w = 1 for points (translation applies), w = 0 for directions.
    constexpr Vec3 transformPoint(const Vec3& p) const
    {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    constexpr Vec3 transformVector(const Vec3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
    constexpr Vec3 getTranslation() const { return {m[3], m[7], m[11]}; }
    constexpr bool operator==(const Mat4&) const = default;
};

static_assert(sizeof(Mat4) == 16 * sizeof(float));

constexpr Mat4 multiply(const Mat4& a, const Mat4& b)
{
    return a * b;
}
constexpr Mat4 transpose(const Mat4& a)
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[4 * i + j] = a.m[4 * j + i];
    return r;
}
constexpr Mat3 upperLeft(const Mat4& a)
{
    return Mat3(a.m[0], a.m[1], a.m[2], a.m[4], a.m[5], a.m[6], a.m[8], a.m[9], a.m[10]);
}
// Cofactor inverse. A (nearly) singular matrix gives the zero matrix.
Mat4 inverse(const Mat4& a);
