#pragma once

#include "scene/ChannelController.h"
#include "scenegraph/Node.h"

// Position, (negated) rotation and scale from all nine channels.
class PositionRotationScaleController : public ChannelController
{
public:
    explicit PositionRotationScaleController(const ChannelArray& channels) : ChannelController(channels, CH_POSITION_X, 9) {}

    void update(Node& node, float time) override;
};
