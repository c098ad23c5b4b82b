#include "parts/CuboidExtrudeController.h"

#include "core/Assert.h"
#include "parts/CuboidBump.h"
#include "scenegraph/Node.h"

CuboidExtrudeController::CuboidExtrudeController(const RefPtr<Envelope>& bump, int block)
    : m_bump(bump), m_block(float(block))
{
    ASSERT(block >= 0 && block < 4);
    ASSERT(m_bump != 0);
}

void CuboidExtrudeController::update(Node& node, float time)
{
    const float b = cuboidBump(m_bump->evaluate(time), m_block);
    node.setScale(Vec3(b, b, b));
}
