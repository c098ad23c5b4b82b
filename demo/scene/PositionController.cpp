/*
 * Moves the node to where its position channels say.
 */
#include "scene/PositionController.h"

void PositionController::update(Node& node, float time)
{
    node.setPosition(evaluatePosition(time));
}
