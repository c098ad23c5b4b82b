#pragma once

#include "formats/MeshFormat.h"

#include <cstddef>
#include <cstdint>

// Parses a whole .rmsh file held in memory. Every refusal writes one log line
// naming what is wrong; nothing is read outside the block.
class MeshReader
{
public:
    [[nodiscard]] static bool read(const uint8_t* data, size_t size, MeshData& mesh);

private:
    [[nodiscard]] static bool checkBins(const MeshData& mesh);
};
