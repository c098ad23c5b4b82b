#include "effects/DrawableCubeGrid.h"

#include "rend/Device.h"
#include "rend/PrimitiveType.h"

void DrawableCubeGrid::onDraw(RefPtr<Device>& device, float)
{
    // An empty surface, or one that could not be written, is not drawn at all.
    if (!m_cubeGrid || m_cubeGrid->getVertexCount() <= 0)
        return;
    device->setVertexBuffer(m_cubeGrid->getVertexBuffer());
    device->drawArrays(PT_TRIANGLES, 0, m_cubeGrid->getVertexCount());
}
