#include "scenegraph/SimpleModel.h"

#include "core/Assert.h"
#include "rend/Device.h"

namespace {

void drawRange(Device& device, const IndexBin& bin)
{
    device.drawRangeElements(bin.primitiveType, uint32_t(bin.minVertex), uint32_t(bin.maxVertex), bin.indexCount,
                             bin.firstIndex);
}

} // namespace

SimpleModel::SimpleModel(const RefPtr<Mesh>& mesh, bool indexed, int32_t indexBinIndex)
    : m_mesh(mesh), m_indexed(indexed), m_indexBinIndex(indexBinIndex)
{
}

void SimpleModel::onDraw(RefPtr<Device>& device, float)
{
    ASSERT(m_mesh != 0, "give the model a mesh before drawing it");
    device->setVertexBuffer(m_mesh->getVertexBuffer());
    const int32_t binCount = m_mesh->getIndexBinCount();
    if (!m_indexed) {
        for (int32_t i = 0; i < binCount; ++i) {
            const IndexBin& bin = m_mesh->getIndexBin(i);
            device->drawArrays(bin.primitiveType, bin.firstIndex, bin.indexCount);
        }
        return;
    }
    device->setIndexBuffer(m_mesh->getIndexBuffer());
    if (m_indexBinIndex < 0) {
        for (int32_t i = 0; i < binCount; ++i)
            drawRange(*device, m_mesh->getIndexBin(i));
        return;
    }
    ASSERT(m_indexBinIndex < m_mesh->getIndexBinCount(), "the model's index bin must be one its mesh has");
    drawRange(*device, m_mesh->getIndexBin(m_indexBinIndex));
}
