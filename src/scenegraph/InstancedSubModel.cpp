#include "scenegraph/InstancedSubModel.h"

#include "rend/Device.h"

void InstancedSubModel::onDraw(RefPtr<Device>& device, float)
{
    device->drawElementsInstanced(m_bin.primitiveType, m_bin.indexCount, m_bin.firstIndex, m_instanceCount);
}
