#pragma once

#include "scenegraph/Node.h"

class StateSet;

// A render state for its subtree: the draw traversal pushes it before the children and
// pops it after them.
class State : public Node
{
public:
    State() : Node(NT_STATE) {}

    virtual void pushState(StateSet& stateSet) = 0;
    virtual void popState(StateSet& stateSet) = 0;
};
