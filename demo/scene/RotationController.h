#pragma once

#include "scene/ChannelController.h"
#include "scenegraph/Node.h"

// Rotation from channels 3 to 5, all three angles negated: the scene files turn objects the other way round.
class RotationController : public ChannelController
{
public:
    explicit RotationController(const ChannelArray& channels) : ChannelController(channels, CH_HEADING, 3) {}

    void update(Node& node, float time) override;
};
