#include "parts/DebrisController.h"

#include "parts/SpaceParticles.h"
#include "scenegraph/Node.h"

void DebrisController::update(Node& node, float beat)
{
    const float s = SpaceParticles::smoothstep(SpaceParticles::clamp01(beat - 32.0f));
    node.setPosition(m_restPosition * s);
    node.setRotation(m_restRotation + m_spin * beat);
}
