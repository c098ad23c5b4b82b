#include "effects/DrawableParticleSystem.h"

#include "rend/Device.h"
#include "rend/PrimitiveType.h"

void DrawableParticleSystem::onDraw(RefPtr<Device>& device, float)
{
    const RefPtr<VertexBuffer>& buffer = m_particleSystem->getVertexBuffer();
    if (!buffer || m_particleSystem->size() == 0)
        return;
    device->setVertexBuffer(buffer);
    device->drawArrays(PT_POINTS, 0, m_particleSystem->size());
}
