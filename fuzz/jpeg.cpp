// JPEG files through libjpeg: a damaged file is refused and the process goes on.
#include "formats/JPEGDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedImage image;
    if (JPEGDecoder::decode(data, size, image)) {
        if ((image.channels != 1 && image.channels != 3) ||
            image.pixels.size() != image.rowBytes() * size_t(image.height))
            std::abort();
    }
    return 0;
}
