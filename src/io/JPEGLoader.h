#pragma once

#include "io/PixelImageLoader.h"

// JPEG pictures through libjpeg: greyscale as one channel, everything else as RGB.
class JPEGLoader : public PixelImageLoader
{
public:
    JPEGLoader() : PixelImageLoader("jpg:jpeg:jif:jfif", "JPEG") {}

protected:
    [[nodiscard]] bool decode(const uint8_t* data, std::size_t size, DecodedImage& image, const char* source) override;
};
