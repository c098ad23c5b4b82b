#include "scenegraph/Model.h"

#include "core/Assert.h"
#include "rend/Device.h"
#include "scenegraph/StateSet.h"

void Model::pushState(StateSet& stateSet)
{
    ASSERT(m_mesh != 0);
    Device& device = *stateSet.getDevice();
    device.setVertexBuffer(m_mesh->getVertexBuffer());
    device.setIndexBuffer(m_mesh->getIndexBuffer());
}
