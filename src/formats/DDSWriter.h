#pragma once

#include "formats/DDSFormat.h"

#include <cstdint>
#include <vector>

// Writes compressed blocks as a DDS file that DDSReader reads back unchanged.
class DDSWriter
{
public:
    static std::vector<uint8_t> write(const DDSImage& image);
};
