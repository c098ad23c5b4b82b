#pragma once

#include "scene/ChannelController.h"
#include "scenegraph/Node.h"

// Position and (negated) rotation from channels 0 to 5.
class PositionRotationController : public ChannelController
{
public:
    explicit PositionRotationController(const ChannelArray& channels) : ChannelController(channels, CH_POSITION_X, 6) {}

    void update(Node& node, float time) override;
};
