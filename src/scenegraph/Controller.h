#pragma once

#include "core/Object.h"

class Node;

// Attached to nodes; overwrites parts of a node's transform (or its enabled flag) on every
// update, from the scene time in beats. One controller may drive several nodes.
class Controller : public Object
{
public:
    Controller() = default;
    ~Controller() override = default;

    virtual void update(Node& node, float time) = 0;
};
