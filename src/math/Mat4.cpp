/*
 * Builds the node transform, projection and view matrices and inverts a general 4x4 matrix. The
 * transforms write their products out directly instead of multiplying matrices, while lookAt
 * multiplies its rotation by a translation. All of them use row-major elements and column vectors,
 * so in a product the right-hand factor acts first.
 */
#include "math/Mat4.h"

#include <cmath>

namespace {
// The float nearest 1e-7: below it a determinant counts as zero.
constexpr float kSingularDeterminant = 1e-7f;
} // namespace

// Angles are in radians, and the components do not match the axes by letter: x turns about Y, y
// about X and z about Z; cx, cy and cz follow the component. With rotation (pi/2, 0, 0), sx is -1
// and cx about 0, so at unit scale the direction (0, 0, 1) turns to (-1, 0, 0).
Mat4 Mat4::translationRotationScale(const Vec3& position, const Vec3& rotation, const Vec3& scale)
{
    // Angles are negated: the scene files turn clockwise where the right-handed matrices turn counter-clockwise.
    float cx = math::cos(-rotation.x), sx = math::sin(-rotation.x);
    float cy = math::cos(-rotation.y), sy = math::sin(-rotation.y);
    float cz = math::cos(-rotation.z), sz = math::sin(-rotation.z);
    Mat4 r;
    // Each scale factor multiplies a whole column, so scaling acts along the local axes before the
    // rotation.
    r.m[0] = cz * cx * scale.x;
    r.m[1] = (sy * sx - sz * cy * cx) * scale.y;
    r.m[2] = (sz * sy * cx + cy * sx) * scale.z;
    r.m[3] = position.x;
    r.m[4] = sz * scale.x;
    r.m[5] = cz * cy * scale.y;
    r.m[6] = -cz * sy * scale.z;
    r.m[7] = position.y;
    r.m[8] = -cz * sx * scale.x;
    r.m[9] = (sz * cy * sx + sy * cx) * scale.y;
    r.m[10] = (cy * cx - sz * sy * sx) * scale.z;
    r.m[11] = position.z;
    return r;
}

// The pivot point ends up at position: with no rotation, position (5, 0, 0) and pivot (1, 0, 0)
// give a translation of 4 in x, which takes 1 to 5.
Mat4 Mat4::translationRotationPivot(const Vec3& position, const Vec3& rotation, const Vec3& pivot)
{
    Mat4 r = translationRotation(Vec3(), rotation);
    Vec3 t = position - r.transformVector(pivot);
    r.m[3] = t.x;
    r.m[7] = t.y;
    r.m[11] = t.z;
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar)
{
    float top = zNear * math::tan(fovYDegrees * 0.5f * math::kDegToRad);
    float right = top * aspect;
    float left = -right, bottom = -top;
    Mat4 r = zero();
    r.m[0] = 2.f * zNear / (right - left);
    r.m[2] = (right + left) / (right - left);
    r.m[5] = 2.f * zNear / (top - bottom);
    r.m[6] = (top + bottom) / (top - bottom);
    // Depth runs from -1 at zNear to 1 at zFar after the divide by w, which m[14] sets to -z. With
    // zNear 1 and zFar 3 the two terms are -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
    r.m[10] = -(zFar + zNear) / (zFar - zNear);
    r.m[11] = -2.f * zFar * zNear / (zFar - zNear);
    r.m[14] = -1.f;
    return r;
}

Mat4 Mat4::lookAt(const Vec3& target, const Vec3& up, const Vec3& eye)
{
    Vec3 forward = normalize(target - eye);
    // up need not be perpendicular to the view, only not parallel to it; the second cross product
    // straightens it.
    Vec3 side = normalize(cross(forward, up));
    Vec3 upward = normalize(cross(side, forward));
    Mat4 r;
    r.m[0] = side.x, r.m[1] = side.y, r.m[2] = side.z;
    r.m[4] = upward.x, r.m[5] = upward.y, r.m[6] = upward.z;
    r.m[8] = -forward.x, r.m[9] = -forward.y, r.m[10] = -forward.z;
    // The translation is the right-hand factor, so the eye moves to the origin before the axes
    // turn.
    r *= translation(-eye);
    return r;
}

Mat4 inverse(const Mat4& a)
{
    const float* m = a.m;
    // 2x2 minors of the upper row pair (s) and the lower row pair (c).
    float s0 = m[0] * m[5] - m[4] * m[1];
    float s1 = m[0] * m[6] - m[4] * m[2];
    float s2 = m[0] * m[7] - m[4] * m[3];
    float s3 = m[1] * m[6] - m[5] * m[2];
    float s4 = m[1] * m[7] - m[5] * m[3];
    float s5 = m[2] * m[7] - m[6] * m[3];
    float c5 = m[10] * m[15] - m[14] * m[11];
    float c4 = m[9] * m[15] - m[13] * m[11];
    float c3 = m[9] * m[14] - m[13] * m[10];
    float c2 = m[8] * m[15] - m[12] * m[11];
    float c1 = m[8] * m[14] - m[12] * m[10];
    float c0 = m[8] * m[13] - m[12] * m[9];
    // Each upper minor meets the lower minor of the other two columns. A uniform scale of 0.004
    // has determinant 6.4e-8 and so already counts as singular.
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (std::fabs(det) <= kSingularDeterminant)
        return Mat4::zero();
    float k = 1.f / det;
    Mat4 r;
    r.m[0] = (m[5] * c5 - m[6] * c4 + m[7] * c3) * k;
    r.m[1] = (-m[1] * c5 + m[2] * c4 - m[3] * c3) * k;
    r.m[2] = (m[13] * s5 - m[14] * s4 + m[15] * s3) * k;
    r.m[3] = (-m[9] * s5 + m[10] * s4 - m[11] * s3) * k;
    r.m[4] = (-m[4] * c5 + m[6] * c2 - m[7] * c1) * k;
    r.m[5] = (m[0] * c5 - m[2] * c2 + m[3] * c1) * k;
    r.m[6] = (-m[12] * s5 + m[14] * s2 - m[15] * s1) * k;
    r.m[7] = (m[8] * s5 - m[10] * s2 + m[11] * s1) * k;
    r.m[8] = (m[4] * c4 - m[5] * c2 + m[7] * c0) * k;
    r.m[9] = (-m[0] * c4 + m[1] * c2 - m[3] * c0) * k;
    r.m[10] = (m[12] * s4 - m[13] * s2 + m[15] * s0) * k;
    r.m[11] = (-m[8] * s4 + m[9] * s2 - m[11] * s0) * k;
    r.m[12] = (-m[4] * c3 + m[5] * c1 - m[6] * c0) * k;
    r.m[13] = (m[0] * c3 - m[1] * c1 + m[2] * c0) * k;
    r.m[14] = (-m[12] * s3 + m[13] * s1 - m[14] * s0) * k;
    r.m[15] = (m[8] * s3 - m[9] * s1 + m[10] * s0) * k;
    return r;
}
