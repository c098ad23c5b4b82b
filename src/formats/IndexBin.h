#pragma once

#include <cstdint>

// One draw range of a mesh; the same 24 bytes as in the mesh file.
struct IndexBin
{
    // Counted in indices; for drawing without indices, the first vertex.
    int32_t firstIndex = 0;
    int32_t spare = 0;
    // For drawing without indices, the number of vertices.
    int32_t indexCount = 0;
    int32_t minVertex = 0;
    int32_t maxVertex = 0;
    // See PrimitiveType.h.
    int32_t primitiveType = 0;
};
static_assert(sizeof(IndexBin) == 24, "index bins are read and written as six 32-bit integers");
