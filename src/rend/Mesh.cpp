/*
 * Returns bins by reference, valid until setIndexBins() replaces them.
 */
#include "rend/Mesh.h"

#include "core/Assert.h"

const IndexBin& Mesh::getIndexBin(int i) const
{
    ASSERT(i >= 0 && i < getIndexBinCount(), "ask for an index bin below getIndexBinCount()");
    return m_indexBins[i];
}
