#pragma once

#include "math/Envelope.h"
#include "core/RefPtr.h"
#include "scenegraph/Controller.h"

// One of the floating cuboid's four inner blocks: scaled from nothing to full size and back
// by the bump envelope (see cuboidBump).
class CuboidExtrudeController : public Controller
{
public:
    // `block` 0 to 3.
    CuboidExtrudeController(const RefPtr<Envelope>& bump, int block);

    void update(Node& node, float time) override;

private:
    RefPtr<Envelope> m_bump;
    float m_block;
};
