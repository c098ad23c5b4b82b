#include "io/DDSLoader.h"

#include "core/Log.h"
#include "formats/BinaryFile.h"
#include "formats/DDSReader.h"
#include "rend/Texture2D.h"
#include "rend/TextureCube.h"

namespace {
constexpr std::array<int32_t, 3> FORMAT_BY_COMPRESSION = {PF_DXT1, PF_DXT3, PF_DXT5};

// Magnification linear; minification through the mip levels when the file has more than one.
template <class T>
void setSampling(T& texture, int levels)
{
    TextureState state = texture.getTextureState();
    state.magFilter = LINEAR;
    state.minFilter = levels > 1 ? LINEAR_MIPMAP_LINEAR : LINEAR;
    texture.setTextureState(state);
}
} // namespace

int32_t DDSLoader::pixelFormatFor(DDSFormat::Compression compression)
{
    return FORMAT_BY_COMPRESSION[static_cast<size_t>(compression)];
}

RefPtr<Texture> DDSLoader::createTexture(const DDSImage& image)
{
    const int32_t format = pixelFormatFor(image.compression);
    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    if (!image.isCube()) {
        RefPtr<Texture2D> texture = new Texture2D();
        if (!texture->create(width, height, format))
            return nullptr;
        texture->bind();
        const bool uploaded = texture->uploadCompressedData(image.levels, image.data.data(), image.data.size());
        setSampling(*texture, image.levels);
        texture->unbind();
        return uploaded ? texture : nullptr;
    }
    RefPtr<TextureCube> texture = new TextureCube();
    if (!texture->create(width, height, format))
        return nullptr;
    texture->bind();
    const bool uploaded =
        texture->uploadCompressedData(image.faceMask, image.levels, image.data.data(), image.data.size());
    setSampling(*texture, image.levels);
    texture->unbind();
    return uploaded ? texture : nullptr;
}

RefPtr<Texture> DDSLoader::load(const void* data, std::size_t size)
{
    DDSImage image;
    if (!DDSReader::read(static_cast<const uint8_t*>(data), size, image))
        return nullptr;
    return createTexture(image);
}

RefPtr<Texture> DDSLoader::load(std::istream& stream)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(stream, bytes))
        return nullptr;
    return load(bytes.data(), bytes.size());
}

RefPtr<Texture> DDSLoader::load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(path, bytes))
        return nullptr;
    return load(bytes.data(), bytes.size());
}

bool DDSLoader::readImage(const std::string& path, DecodedImage&)
{
    Log::instance().writeLine("DDS: no raw pixels to read from compressed " + path);
    return false;
}

RefPtr<Texture3D> DDSLoader::load3D(const std::string& path, int)
{
    Log::instance().writeLine("DDS: no volume to build from compressed " + path);
    return nullptr;
}
