#include "scenegraph/Model.h"

#include "core/Assert.h"
#include "rend/Device.h"
#include "scenegraph/StateSet.h"

void Model::pushState(StateSet& stateSet)
{
    ASSERT(m_mesh != 0, "give the model a mesh before drawing it");
    Device& device = *stateSet.getDevice();
    device.setVertexBuffer(m_mesh->getVertexBuffer());
    device.setIndexBuffer(m_mesh->getIndexBuffer());
}
