#include "scenegraph/SubModel.h"

#include "rend/Device.h"

void SubModel::onDraw(RefPtr<Device>& device, float)
{
    device->drawRangeElements(m_bin.primitiveType, uint32_t(m_bin.minVertex), uint32_t(m_bin.maxVertex),
                              m_bin.indexCount, m_bin.firstIndex);
}
