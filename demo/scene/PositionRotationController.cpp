/*
 * Plays position and rotation channels into a node, angles negated.
 */
#include "scene/PositionRotationController.h"

void PositionRotationController::update(Node& node, float time)
{
    node.setPosition(evaluatePosition(time));
    node.setRotation(-evaluateAngles(time));
}
