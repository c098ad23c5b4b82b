#pragma once

#include "math/Envelope.h"
#include "core/RefPtr.h"
#include "scenegraph/Controller.h"

// One of the floating cuboid's four side pieces: pushed out along its corner's diagonal by
// the bump envelope (see cuboidBump) and spun about the cuboid's axis while it is out.
class CuboidSideController : public Controller
{
public:
    // `side` 0 to 3: the corners (-1, -1), (1, -1), (-1, 1), (1, 1) in x and y.
    CuboidSideController(const RefPtr<Envelope>& bump, int side, const RefPtr<Envelope>& spin);

    void update(Node& node, float time) override;

private:
    RefPtr<Envelope> m_bump;
    RefPtr<Envelope> m_spin;
    float m_side;
    float m_dx;
    float m_dy;
};
