#pragma once

#include "formats/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <istream>

// Decodes PNG files through libpng into 8-bit rows, bottom row first. Palette and
// low-bit grey expand to 8 bits, 16-bit channels are stripped, a transparency chunk
// becomes an alpha channel. With premultiply on, colour is scaled by alpha as (v * a) >> 8.
class PNGDecoder
{
public:
    [[nodiscard]] static bool decode(const uint8_t* data, size_t size, bool premultiplyAlpha, DecodedImage& image);
    [[nodiscard]] static bool decode(std::istream& stream, bool premultiplyAlpha, DecodedImage& image);
};
