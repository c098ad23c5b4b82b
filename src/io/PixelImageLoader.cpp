/*
 * Brings file, stream and memory input to the one virtual decode(), then builds a texture or
 * volume from the pixels. Paths go through readImage(); streams are read whole and handed to the
 * memory overload. A failed read or decode ends in null, or in false from readImage().
 */
#include "io/PixelImageLoader.h"

#include "formats/BinaryFile.h"

bool PixelImageLoader::readImage(const std::string& path, DecodedImage& image)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(path, bytes))
        return false;
    return decode(bytes.data(), bytes.size(), image, path.c_str());
}

RefPtr<Texture3D> PixelImageLoader::load3D(const std::string& path, int sliceHeight)
{
    DecodedImage image;
    if (!readImage(path, image))
        return nullptr;
    return createVolume(image, sliceHeight, m_kind);
}

RefPtr<Texture> PixelImageLoader::load(const void* data, std::size_t size)
{
    DecodedImage image;
    // A picture from memory has no file name to report, hence the null source.
    if (!decode(static_cast<const uint8_t*>(data), size, image, nullptr))
        return nullptr;
    return createTexture(image, m_kind);
}

RefPtr<Texture> PixelImageLoader::load(std::istream& stream)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(stream, bytes))
        return nullptr;
    return load(bytes.data(), bytes.size());
}

RefPtr<Texture> PixelImageLoader::load(const std::string& path)
{
    DecodedImage image;
    if (!readImage(path, image))
        return nullptr;
    return createTexture(image, m_kind);
}
