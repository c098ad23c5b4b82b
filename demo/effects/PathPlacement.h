#pragma once

#include "math/Mat4.h"
#include "math/Vec3.h"

// An orthonormal frame placed on a path, from a point on it and a point ahead: `direction`
// points ahead, `side` is perpendicular to the plane through the two points and the origin,
// `up` completes the frame. Objects placed with it lie along the path with their local x on
// `up`, y on `direction` and z on `side`.
struct PathPlacement
{
    Vec3 up{1.f, 0.f, 0.f};
    Vec3 direction{0.f, 1.f, 0.f};
    Vec3 side{0.f, 0.f, 1.f};
    Vec3 position;

    // When the path runs straight towards or away from the origin that plane is not defined:
    // `side` is then taken across the world axis least aligned with the path. Two equal points
    // give the world axes.
    static PathPlacement at(const Vec3& point, const Vec3& ahead);

    // Columns up, direction, side and position.
    Mat4 toMatrix() const;
};
