/*
 * Plays all nine channels into a node; only the angles change sign.
 */
#include "scene/PositionRotationScaleController.h"

void PositionRotationScaleController::update(Node& node, float time)
{
    node.setPosition(evaluatePosition(time));
    node.setRotation(-evaluateAngles(time));
    node.setScale(evaluateScale(time));
}
