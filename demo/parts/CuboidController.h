#pragma once

#include "effects/WaterModel.h"
#include "math/Envelope.h"
#include "core/RefPtr.h"
#include "scene/PositionRotationController.h"

// The floating cuboid: its item's path played at the beat plus a time offset, its height
// replaced by the sea's under it plus 2.5 so it rides the waves. The sea's sideways
// displacement is left out: the cuboid bobs, it does not drift with the water.
class CuboidController : public PositionRotationController
{
public:
    CuboidController(const ChannelArray& channels, const RefPtr<WaterModel>& water, const RefPtr<Envelope>& timeOffset);

    // Reads the sea at the wave time of its last setTime or setupUniformBlock.
    void update(Node& node, float time) override;

    static constexpr float RIDE_HEIGHT = 2.5f;

private:
    RefPtr<WaterModel> m_water;
    RefPtr<Envelope> m_timeOffset;
};
