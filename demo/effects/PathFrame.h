#pragma once

#include "math/Vec3.h"

// An orthonormal frame carried along a sampled path: tangent T, normal N and binormal B with
// T x N = B. A step turns the carried binormal's frame onto the next segment, so rings and
// strips built from N and B neither twist nor flip. Where a path gives no direction (equal or
// non-finite samples) or turns onto the carried binormal, the frame holds instead of
// collapsing, so everything built from it stays finite.
class PathFrame
{
public:
    // Tangent +x, normal -z, binormal +y: what a path running along +x gets from the up axis.
    PathFrame() = default;
    // The frame with this normal and binormal (the tangent is N x B); the default frame when
    // they are not finite or not perpendicular.
    PathFrame(const Vec3& normal, const Vec3& binormal);

    // The first frame of a path from its first segment: the binormal stands perpendicular to
    // the segment and to the sum of its end points. Where that is undefined (the segment
    // points along the line from the world origin) a world axis across the segment stands in.
    void start(const Vec3& previous, const Vec3& current);
    // One transport step onto the segment previous -> current: N = B x T, B = T x N, from the
    // carried binormal or the one given. False, and the frame unchanged, when the segment has
    // no direction; a tangent along the binormal keeps the previous normal instead.
    bool step(const Vec3& previous, const Vec3& current) { return step(previous, current, m_binormal); }
    bool step(const Vec3& previous, const Vec3& current, const Vec3& binormal);

    const Vec3& getTangent() const { return m_tangent; }
    const Vec3& getNormal() const { return m_normal; }
    const Vec3& getBinormal() const { return m_binormal; }

private:
    Vec3 m_tangent{1.f, 0.f, 0.f};
    Vec3 m_normal{0.f, 0.f, -1.f};
    Vec3 m_binormal{0.f, 1.f, 0.f};
};
