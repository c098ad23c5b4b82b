/*
 * Turns the node by its negated heading, pitch and bank.
 */
#include "scene/RotationController.h"

void RotationController::update(Node& node, float time)
{
    node.setRotation(-evaluateAngles(time));
}
