/*
 * Enables the node inside a span of time, disables it outside.
 */
#include "scene/StartStopController.h"

#include "scenegraph/Node.h"

void StartStopController::update(Node& node, float time)
{
    double t = time;
    node.setEnabled(double(m_start) <= t && t <= double(m_stop));
}
