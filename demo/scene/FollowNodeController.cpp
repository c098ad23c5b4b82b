/*
 * Copies the followed node's own position to the controlled node on each update, whatever the
 * time.
 */
#include "scene/FollowNodeController.h"

#include "core/Assert.h"

FollowNodeController::FollowNodeController(const RefPtr<Node>& followed) : m_followed(followed)
{
    ASSERT(m_followed != 0);
}

void FollowNodeController::update(Node& node, float)
{
    node.setPosition(m_followed->getTransform().position);
}
