/*
 * Builds an orthonormal frame from two neighbouring path points and turns it into a placement
 * matrix. The side vector comes first, from a cross product, then up from side and direction, and
 * the three are normalised last. Degenerate input is caught before any normalisation, so no zero
 * vector is divided by its length.
 */
#include "effects/PathPlacement.h"

namespace {

// Below this squared sine between the path and the point's direction, the plane is lost in
// rounding.
constexpr float kParallelSineSquared = 1e-10f;

// The smallest component makes at most a third of the squared length, so the chosen axis is never
// parallel to a non-zero v. Ties go to x, then y: (0, 5, 0) gives the x axis.
Vec3 leastAlignedAxis(const Vec3& v)
{
    const float x = math::abs(v.x), y = math::abs(v.y), z = math::abs(v.z);
    if (x <= y && x <= z)
        return Vec3(1.f, 0.f, 0.f);
    return y <= z ? Vec3(0.f, 1.f, 0.f) : Vec3(0.f, 0.f, 1.f);
}

} // namespace

PathPlacement PathPlacement::at(const Vec3& point, const Vec3& ahead)
{
    PathPlacement frame;
    frame.position = point;
    const Vec3 d = ahead - point;
    const float d2 = dot(d, d);
    // Written as a negated comparison so that a NaN distance also returns the world axes at the
    // point.
    if (!(d2 > 0.f))
        return frame;
    // Crossing the difference with the sum gives twice ahead x point, which is normal to the plane
    // through both points and the origin.
    const Vec3 w = ahead + point;
    Vec3 side = cross(d, w);
    // The squared cross product equals d2 * |w|^2 * sine^2, so scaling the limit by both lengths
    // makes it a test of the angle alone. A zero w fails it too and takes the axis.
    if (!(dot(side, side) > kParallelSineSquared * d2 * dot(w, w)))
        side = cross(d, leastAlignedAxis(d));
    const Vec3 up = cross(side, d);
    frame.direction = normalize(d);
    frame.up = normalize(up);
    frame.side = normalize(side);
    return frame;
}

Mat4 PathPlacement::toMatrix() const
{
    Mat4 m;
    const Vec3 columns[4] = {up, direction, side, position};
    // Only the upper three rows are written; the bottom row stays as the Mat4 constructor left it.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            m.at(r, c) = columns[c][r];
    return m;
}
