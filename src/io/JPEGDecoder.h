#pragma once

#include "io/DecodedImage.h"

#include <cstddef>
#include <cstdint>

// Decodes JPEG files through libjpeg into 8-bit rows, bottom row first: greyscale
// as one channel, every other colour space as RGB. A damaged file is refused, never fatal.
class JPEGDecoder
{
public:
    static bool decode(const uint8_t* data, size_t size, DecodedImage& image);
};
