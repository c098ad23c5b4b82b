/*
 * Turns a beat into a ribbon's centre point and width factor: a linear position, shifted by two
 * curves, then by noise sampled at the shifted place.
 */
#include "parts/WaterRibbonFunctor.h"

#include "core/Assert.h"
#include "math/Perlin.h"

WaterRibbonFunctor::WaterRibbonFunctor(const Vec3& start, const Vec3& end, float t0, float t1,
                                       const RefPtr<Envelope>& driftX, const RefPtr<Envelope>& driftZ)
    : m_start(start), m_end(end), m_t0(t0), m_t1(t1), m_driftX(driftX), m_driftZ(driftZ)
{
    ASSERT(m_t1 > m_t0);
    ASSERT(m_driftX != 0);
    ASSERT(m_driftZ != 0);
}

Vec3& WaterRibbonFunctor::evaluate(Vec3& position, float t, float& scale)
{
    // Not clamped: beats outside t0 to t1 extend the line.
    const float h = (t - m_t0) / (m_t1 - m_t0);
    position = m_start + (m_end - m_start) * h;
    position.x += m_driftX->evaluate(t);
    position.z += m_driftZ->evaluate(t);
    // A noise of 0.5 gives scale 1.25 and moves x by 2.
    const float n = Perlin::instance().noise2(Vec2(position.x * 0.25f, position.z * 0.125f));
    scale = n * 0.5f + 1.f;
    position.x += 4.f * n;
    return position;
}
