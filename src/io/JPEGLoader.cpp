#include "io/JPEGLoader.h"

#include "io/BinaryFile.h"
#include "io/JPEGDecoder.h"

bool JPEGLoader::readImage(const std::string& path, DecodedImage& image)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(path, bytes))
        return false;
    return JPEGDecoder::decode(bytes.data(), bytes.size(), image);
}

RefPtr<Texture3D> JPEGLoader::load3D(const std::string& path, int sliceHeight)
{
    DecodedImage image;
    if (!readImage(path, image))
        return nullptr;
    return createVolume(image, sliceHeight, "JPEG");
}

RefPtr<Texture> JPEGLoader::load(const void* data, std::size_t size)
{
    DecodedImage image;
    if (!JPEGDecoder::decode(static_cast<const uint8_t*>(data), size, image))
        return nullptr;
    return createTexture(image, "JPEG");
}

RefPtr<Texture> JPEGLoader::load(std::istream& stream)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(stream, bytes))
        return nullptr;
    return load(bytes.data(), bytes.size());
}

RefPtr<Texture> JPEGLoader::load(const std::string& path)
{
    DecodedImage image;
    if (!readImage(path, image))
        return nullptr;
    return createTexture(image, "JPEG");
}
