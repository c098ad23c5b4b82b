#include "parts/CuboidController.h"

#include "core/Assert.h"

CuboidController::CuboidController(const ChannelArray& channels, const RefPtr<WaterModel>& water,
                                   const RefPtr<Envelope>& timeOffset)
    : PositionRotationController(channels), m_water(water), m_timeOffset(timeOffset)
{
    ASSERT(m_water != 0);
    ASSERT(m_timeOffset != 0);
}

void CuboidController::update(Node& node, float time)
{
    PositionRotationController::update(node, m_timeOffset->evaluate(time) + time);
    Vec3 position = node.getTransform().position;
    position.y = m_water->surfacePosition(Vec2(position.x, position.z)).y + RIDE_HEIGHT;
    node.setPosition(position);
}
