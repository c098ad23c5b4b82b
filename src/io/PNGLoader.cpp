/*
 * Decodes PNG from memory or straight from a stream, with this loader's premultiply setting, and
 * makes textures of streamed pictures.
 */
#include "io/PNGLoader.h"

#include "formats/PNGDecoder.h"

bool PNGLoader::decode(const uint8_t* data, std::size_t size, DecodedImage& image, const char*)
{
    return PNGDecoder::decode(data, size, m_premultiplyAlpha, image);
}

RefPtr<Texture> PNGLoader::load(std::istream& stream)
{
    DecodedImage image;
    if (!PNGDecoder::decode(stream, m_premultiplyAlpha, image))
        return nullptr;
    return createTexture(image, kind());
}
