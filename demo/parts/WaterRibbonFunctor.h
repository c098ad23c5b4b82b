#pragma once

#include "effects/RibbonFunctor.h"
#include "math/Envelope.h"
#include "math/Vec3.h"
#include "core/RefPtr.h"

// A ribbon over the sea: a straight line from start to end over the beats t0 to t1, carried
// along by a path's x and z drift and meandering sideways with the noise, which also makes
// it wider and narrower.
class WaterRibbonFunctor : public RibbonFunctor
{
public:
    WaterRibbonFunctor(const Vec3& start, const Vec3& end, float t0, float t1, const RefPtr<Envelope>& driftX,
                       const RefPtr<Envelope>& driftZ);

    // Needs the process-wide noise generator with its tables filled.
    Vec3& evaluate(Vec3& position, float t, float& scale) override;

private:
    Vec3 m_start;
    Vec3 m_end;
    float m_t0;
    float m_t1;
    RefPtr<Envelope> m_driftX;
    RefPtr<Envelope> m_driftZ;
};
