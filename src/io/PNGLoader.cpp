#include "io/PNGLoader.h"

#include "io/BinaryFile.h"
#include "io/PNGDecoder.h"

bool PNGLoader::readImage(const std::string& path, DecodedImage& image)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(path, bytes))
        return false;
    return PNGDecoder::decode(bytes.data(), bytes.size(), m_premultiplyAlpha, image);
}

RefPtr<Texture3D> PNGLoader::load3D(const std::string& path, int sliceHeight)
{
    DecodedImage image;
    if (!readImage(path, image))
        return nullptr;
    return createVolume(image, sliceHeight, "PNG");
}

RefPtr<Texture> PNGLoader::load(const void* data, std::size_t size)
{
    DecodedImage image;
    if (!PNGDecoder::decode(static_cast<const uint8_t*>(data), size, m_premultiplyAlpha, image))
        return nullptr;
    return createTexture(image, "PNG");
}

RefPtr<Texture> PNGLoader::load(std::istream& stream)
{
    DecodedImage image;
    if (!PNGDecoder::decode(stream, m_premultiplyAlpha, image))
        return nullptr;
    return createTexture(image, "PNG");
}

RefPtr<Texture> PNGLoader::load(const std::string& path)
{
    DecodedImage image;
    if (!readImage(path, image))
        return nullptr;
    return createTexture(image, "PNG");
}
