/*
 * Plays an item's three scale channels into a node and leaves position and rotation alone.
 */
#pragma once

#include "scene/ChannelController.h"
#include "scenegraph/Node.h"

// Scale from channels 6 to 8.
class ScaleController : public ChannelController
{
public:
    explicit ScaleController(const ChannelArray& channels) : ChannelController(channels, CH_SCALE_X, 3) {}

    void update(Node& node, float time) override;
};
