#include "parts/FlowerBedFunctor.h"

#include "math/Perlin.h"
#include "parts/SmoothStep.h"

Vec3& FlowerBedFunctor::evaluate(Vec3& position, float t, float& scale)
{
    const Perlin& noise = Perlin::instance();
    position = m_root;
    position.x += noise.noise2(Vec2(m_root.x, t)) * t * 0.5f;
    position.y += 1.6f * t - 0.6f;
    position.z += noise.noise2(Vec2(m_root.z, t)) * t * 0.5f;
    scale = 1.f - smoothStep(t) * 0.5f;
    return position;
}
