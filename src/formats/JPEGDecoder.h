#pragma once

#include "formats/DecodedImage.h"

#include <cstddef>
#include <cstdint>

// Decodes JPEG files through libjpeg into 8-bit rows, bottom row first: greyscale as one channel,
// every other colour space (YCbCr, RGB, CMYK, YCCK) as RGB. A file whose picture would come out
// incomplete or guessed is refused with one log line naming `source`; flaws that lose nothing
// (stray bytes between segments, a damaged colour profile) are logged in one line and decoded.
class JPEGDecoder
{
public:
    [[nodiscard]] static bool decode(const uint8_t* data, size_t size, DecodedImage& image,
                                     const char* source = nullptr);
};
