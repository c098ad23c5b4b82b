#pragma once

#include "formats/MeshFormat.h"

#include <cstdint>
#include <vector>

// Writes a mesh as a .rmsh file, field for field what MeshReader reads.
class MeshWriter
{
public:
    static std::vector<uint8_t> write(const MeshData& mesh);
};
