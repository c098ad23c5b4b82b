#pragma once

#include "math/Mat4.h"
#include "math/Vec3.h"

#include <cstdint>

// A node's own placement and the matrices computed from it every update. `flags` names the
// components its creator uses; controllers write the fields but never the flags.
struct Transform
{
    enum Flags : int32_t
    {
        T_TRANSLATION = 0x01,
        T_ROTATION = 0x02,
        T_SCALE = 0x04,
        T_PIVOT = 0x08,
        // The owner writes both matrices itself; nothing is computed.
        T_MATRIX = 0x10
    };

    int32_t flags = 0;
    Vec3 position;
    // Radians: x heading (about Y), y pitch (about X), z bank (about Z).
    Vec3 rotation;
    Vec3 scale = Vec3(1.f, 1.f, 1.f);
    Vec3 pivot;
    Mat4 localMatrix;
    Vec3 worldPosition;
    Mat4 worldMatrix;

    // T * R * S * T(-pivot) restricted to the components the flags name; combinations without
    // a formula of their own use all four components.
    void computeLocalMatrix();
    // world = parent world * local; a null parent makes world = local.
    void computeWorldMatrix(const Transform* parent);
    // For owners of T_MATRIX nodes: the world position follows the written matrix.
    void setWorldMatrix(const Mat4& matrix);
};
