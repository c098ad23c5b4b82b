#include "parts/IslandEnvelopePipe.h"

#include "core/Assert.h"
#include "math/Perlin.h"
#include "parts/SmoothStep.h"

IslandEnvelopePipe::IslandEnvelopePipe(const RefPtr<Envelope>& x, const RefPtr<Envelope>& y,
                                       const RefPtr<Envelope>& z)
    : m_x(x), m_y(y), m_z(z)
{
    ASSERT(m_x != 0 && m_y != 0 && m_z != 0);
}

Vec3& IslandEnvelopePipe::evaluate(Vec3& position, float t, float& scale)
{
    const Perlin& noise = Perlin::instance();
    position = Vec3(m_x->evaluate(t), m_y->evaluate(t), m_z->evaluate(t));
    position.x += noise.noise2(Vec2((position.y + position.x) * 0.5f, t * 0.25f));
    position.z += noise.noise2(Vec2((position.y + position.z) * 0.5f, t * 0.125f));
    const float span = getEndTime() - getStartTime();
    // A channel with one key has no span: the whole pipe is its middle.
    const float f = span > 0.f ? (t - getStartTime()) / span : 0.5f;
    scale = smoothStep(f / 0.3f) + 0.1f - smoothStep((f - 0.7f) / 0.3f);
    return position;
}
