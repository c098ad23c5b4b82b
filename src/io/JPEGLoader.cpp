/*
 * Passes JPEG bytes on to the libjpeg decoder, source name included.
 */
#include "io/JPEGLoader.h"

#include "formats/JPEGDecoder.h"

bool JPEGLoader::decode(const uint8_t* data, std::size_t size, DecodedImage& image, const char* source)
{
    return JPEGDecoder::decode(data, size, image, source);
}
