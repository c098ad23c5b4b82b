/*
 * Derives vertex layouts from attribute flags and picks single indices out of a mesh's raw index
 * bytes.
 */
#include "formats/MeshFormat.h"

#include <cstring>

namespace MeshFormat {
VertexLayout layoutFromFlags(uint32_t attributeFlags)
{
    VertexLayout layout;
    for (const AttributeInfo& info : ATTRIBUTES) {
        if (attributeFlags & info.flag) {
            // The stride so far is this attribute's offset: flags 0x09 put the position at 0 and
            // the texture coordinates at 12, stride 20.
            layout.attributes.push_back({info.semantic, layout.stride, info.components});
            layout.stride += info.bytes;
        }
    }
    return layout;
}
} // namespace MeshFormat

uint32_t MeshData::index(uint32_t i) const
{
    if (indexSize == 2) {
        uint16_t value;
        std::memcpy(&value, indices.data() + size_t(i) * 2, 2);
        return value;
    }
    uint32_t value;
    std::memcpy(&value, indices.data() + size_t(i) * 4, 4);
    return value;
}
