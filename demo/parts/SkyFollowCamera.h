#pragma once

#include "scenegraph/Controller.h"

class ForwardScene;

// Keeps sky domes and cloud layers centred over the viewer: the node stands at the x and z
// of the part's current camera (its own position field, not its world position), at height 0.
class SkyFollowCamera : public Controller
{
public:
    // The scene owns the node this drives, so the pointer is not counted.
    explicit SkyFollowCamera(const ForwardScene* scene) : m_scene(scene) {}

    // Stays where it is while the part has no camera.
    void update(Node& node, float time) override;

private:
    const ForwardScene* m_scene;
};
