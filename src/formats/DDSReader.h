#pragma once

#include "formats/DDSFormat.h"

#include <cstddef>
#include <cstdint>

// Parses a whole DDS file held in memory. A header whose sizes do not fit the
// file is refused with one log line, so the upload never reads past the data.
class DDSReader
{
public:
    [[nodiscard]] static bool read(const uint8_t* data, size_t size, DDSImage& image);
};
