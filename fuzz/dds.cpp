// DDS files: the pixel data taken must be exactly what the header's sizes promise.
#include "formats/DDSReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DDSImage image;
    if (DDSReader::read(data, size, image)) {
        const int blockBytes = DDSFormat::compressionInfo(image.compression).blockBytes;
        if (image.data.size() !=
            DDSFormat::faceBytes(image.width, image.height, image.levels, blockBytes) * image.faceCount())
            std::abort();
    }
    return 0;
}
