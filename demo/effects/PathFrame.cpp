#include "effects/PathFrame.h"

#include <cmath>

namespace {

// Segments shorter than this give no direction worth following.
constexpr float kShortestSquared = 1e-12f;
// Unit vectors closer than about 1e-4 radians count as parallel: their cross product is
// mostly rounding.
constexpr float kParallelSquared = 1e-8f;

// True when v is finite and longer than sqrt(limitSquared).
bool usable(const Vec3& v, float limitSquared)
{
    const float squared = dot(v, v);
    return std::isfinite(squared) && squared > limitSquared;
}

// The world axis most nearly perpendicular to the unit vector t, preferring up.
Vec3 acrossAxis(const Vec3& t)
{
    const float x = std::fabs(t.x), y = std::fabs(t.y), z = std::fabs(t.z);
    if (y <= x && y <= z)
        return {0.f, 1.f, 0.f};
    if (z <= x)
        return {0.f, 0.f, 1.f};
    return {1.f, 0.f, 0.f};
}

} // namespace

PathFrame::PathFrame(const Vec3& normal, const Vec3& binormal)
{
    const Vec3 tangent = cross(normal, binormal);
    if (!usable(tangent, 0.5f))
        return;
    m_tangent = normalize(tangent);
    m_normal = normalize(normal);
    m_binormal = normalize(cross(m_tangent, m_normal));
}

void PathFrame::start(const Vec3& previous, const Vec3& current)
{
    Vec3 tangent = current - previous;
    tangent = usable(tangent, kShortestSquared) ? normalize(tangent) : PathFrame().m_tangent;
    const Vec3 sum = current + previous;
    Vec3 binormal = cross(tangent, sum);
    if (!usable(binormal, kParallelSquared * dot(sum, sum)))
        binormal = cross(tangent, acrossAxis(tangent));
    m_tangent = tangent;
    m_binormal = normalize(binormal);
    m_normal = normalize(cross(m_binormal, m_tangent));
}

bool PathFrame::step(const Vec3& previous, const Vec3& current, const Vec3& binormal)
{
    const Vec3 segment = current - previous;
    if (!usable(segment, kShortestSquared))
        return false;
    const Vec3 tangent = normalize(segment);
    Vec3 normal = cross(binormal, tangent);
    if (!usable(normal, kParallelSquared * dot(binormal, binormal))) {
        // The path turned onto the binormal: keep the normal, which is still across it.
        normal = m_normal - tangent * dot(m_normal, tangent);
        if (!usable(normal, kParallelSquared))
            return false;
    }
    m_tangent = tangent;
    m_normal = normalize(normal);
    m_binormal = normalize(cross(m_tangent, m_normal));
    return true;
}
