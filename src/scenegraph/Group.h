#pragma once

#include "scenegraph/Node.h"

// Holds children together under one transform; drawing passes straight through it.
class Group : public Node
{
public:
    Group() : Node(NT_GROUP) {}
};
