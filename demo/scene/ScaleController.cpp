/*
 * Sets the node's scale from its three scale channels.
 */
#include "scene/ScaleController.h"

void ScaleController::update(Node& node, float time)
{
    node.setScale(evaluateScale(time));
}
