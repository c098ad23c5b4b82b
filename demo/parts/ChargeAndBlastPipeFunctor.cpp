#include "parts/ChargeAndBlastPipeFunctor.h"

#include "math/Perlin.h"
#include "math/Vec2.h"

ChargeAndBlastPipeFunctor::ChargeAndBlastPipeFunctor(const ChannelArray& channels, float thickness)
    : m_thickness(thickness)
{
    for (int axis = 0; axis < 3; ++axis)
        m_path[axis] = channels[CH_POSITION_X + axis];
}

Vec3& ChargeAndBlastPipeFunctor::evaluate(Vec3& position, float t, float& scale)
{
    const Perlin& noise = Perlin::instance();
    position = Vec3(m_path[0]->evaluate(t), m_path[1]->evaluate(t), m_path[2]->evaluate(t));
    for (int axis = 0; axis < 3; ++axis)
        position[axis] += 0.2f * noise.noise2(Vec2(position[axis], t));
    scale = m_thickness;
    return position;
}
