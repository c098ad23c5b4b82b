#include "parts/CuboidSideController.h"

#include "core/Assert.h"
#include "parts/CuboidBump.h"
#include "scenegraph/Node.h"

CuboidSideController::CuboidSideController(const RefPtr<Envelope>& bump, int side, const RefPtr<Envelope>& spin)
    : m_bump(bump), m_spin(spin), m_side(float(side))
{
    ASSERT(side >= 0 && side < 4);
    ASSERT(m_bump != 0);
    ASSERT(m_spin != 0);
    m_dx = (side & 1) ? 1.f : -1.f;
    m_dy = (side & 2) ? 1.f : -1.f;
}

void CuboidSideController::update(Node& node, float time)
{
    const float b = cuboidBump(m_bump->evaluate(time), m_side);
    node.setPosition(Vec3(m_dx * b, m_dy * b, 0.f));
    node.setRotation(Vec3(0.f, 0.f, b > 0.f ? m_spin->evaluate(time) : 0.f));
}
