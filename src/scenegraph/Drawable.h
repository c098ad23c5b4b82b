#pragma once

#include "core/RefPtr.h"
#include "scenegraph/Node.h"

class Device;

// Something the draw traversal draws, after it has sent the matrices the current program uses.
class Drawable : public Node
{
public:
    Drawable() : Node(NT_DRAWABLE) {}

    virtual void onDraw(RefPtr<Device>& device, float time) = 0;
};
