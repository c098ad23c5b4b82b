#pragma once

#include "scene/ChannelController.h"
#include "scenegraph/Node.h"

// Position and rotation (pi - heading, pitch, bank) of a camera item: cameras in the scene
// files look down their +Z axis, ours down -Z, hence the half turn and the kept signs.
class CameraController : public ChannelController
{
public:
    explicit CameraController(const ChannelArray& channels) : ChannelController(channels, CH_POSITION_X, 6) {}

    void update(Node& node, float time) override;

protected:
    // (pi - H, P, B) at `time`.
    Vec3 cameraAngles(float time) const;
};
