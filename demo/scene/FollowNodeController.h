#pragma once

#include "core/RefPtr.h"
#include "scenegraph/Controller.h"
#include "scenegraph/Node.h"

// Puts its node where another node's own position field says: a drawable that travels with a
// piece of a machine without hanging below it (and so without taking its turns).
class FollowNodeController : public Controller
{
public:
    explicit FollowNodeController(const RefPtr<Node>& followed);

    void update(Node& node, float time) override;

    const RefPtr<Node>& getFollowed() const { return m_followed; }

private:
    RefPtr<Node> m_followed;
};
