#pragma once

#include "rend/IndexBuffer.h"
#include "core/Object.h"
#include "core/RefPtr.h"
#include "formats/IndexBin.h"
#include "rend/VertexBuffer.h"

#include <cstdint>
#include <utility>
#include <vector>

// A vertex buffer, an optional index buffer and the ranges drawn from them.
class Mesh : public Object
{
public:
    Mesh() = default;

    void setVertexBuffer(const RefPtr<VertexBuffer>& buffer) { m_vertexBuffer = buffer; }
    const RefPtr<VertexBuffer>& getVertexBuffer() const { return m_vertexBuffer; }
    void setIndexBuffer(const RefPtr<IndexBuffer>& buffer) { m_indexBuffer = buffer; }
    const RefPtr<IndexBuffer>& getIndexBuffer() const { return m_indexBuffer; }

    // Replaces the bins; the previous ones are freed.
    void setIndexBins(std::vector<IndexBin> bins) { m_indexBins = std::move(bins); }
    int32_t getIndexBinCount() const { return static_cast<int32_t>(m_indexBins.size()); }
    const IndexBin& getIndexBin(int i) const;

private:
    RefPtr<VertexBuffer> m_vertexBuffer;
    RefPtr<IndexBuffer> m_indexBuffer;
    std::vector<IndexBin> m_indexBins;
};
