/*
 * Turns a camera item's channels into its node's position and rotation; only the heading takes the
 * half turn.
 */
#include "scene/CameraController.h"

#include "math/MathUtil.h"

Vec3 CameraController::cameraAngles(float time) const
{
    Vec3 angles = evaluateAngles(time);
    return Vec3(math::kPi - angles.x, angles.y, angles.z);
}

void CameraController::update(Node& node, float time)
{
    node.setPosition(evaluatePosition(time));
    node.setRotation(cameraAngles(time));
}
