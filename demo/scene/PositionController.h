/*
 * Plays an item's three position channels into a node and leaves its rotation and scale alone.
 */
#pragma once

#include "scene/ChannelController.h"
#include "scenegraph/Node.h"

// Position from channels 0 to 2.
class PositionController : public ChannelController
{
public:
    explicit PositionController(const ChannelArray& channels) : ChannelController(channels, CH_POSITION_X, 3) {}

    void update(Node& node, float time) override;
};
