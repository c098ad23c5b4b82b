// PNG files through libpng: refused or decoded to a block that matches its sizes.
#include "formats/PNGDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedImage image;
    if (PNGDecoder::decode(data, size, true, image)) {
        if (image.channels < 1 || image.channels > 4 || image.pixels.size() != image.rowBytes() * size_t(image.height))
            std::abort();
    }
    return 0;
}
