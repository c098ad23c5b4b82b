#include "io/ImageLoader.h"

#include "core/Log.h"
#include "rend/Texture1D.h"
#include "rend/Texture2D.h"

#include <array>

namespace
{
constexpr std::array<int32_t, 4> FORMAT_BY_CHANNELS = {PF_R8, PF_RG8, PF_RGB8, PF_RGBA8};
}

ImageLoader* ImageLoader::choose(const std::string& path, std::initializer_list<ImageLoader*> loaders)
{
    for (ImageLoader* loader : loaders) {
        if (loader->supportsExtension(path))
            return loader;
    }
    Log::instance().writeFormatted("ERROR! Unable to find suitable loader for %s", path.c_str());
    return nullptr;
}

int32_t ImageLoader::pixelFormatFor(int channels)
{
    return channels >= 1 && channels <= 4 ? FORMAT_BY_CHANNELS[channels - 1] : PF_UNKNOWN;
}

RefPtr<Texture> ImageLoader::createTexture(const DecodedImage& image, const char* kind)
{
    Log& log = Log::instance();
    const int32_t format = pixelFormatFor(image.channels);
    if (image.height < 2) {
        log.writeFormatted("%s: create Texture1D from resource (%dx%d %d)", kind, image.width, image.height, image.channels);
        RefPtr<Texture1D> texture = new Texture1D();
        if (!texture->create(image.width, format))
            return nullptr;
        texture->bind();
        texture->uploadData(image.pixels.data());
        texture->unbind();
        return texture;
    }
    log.writeFormatted("%s: create Texture2D from resource (%dx%d %d)", kind, image.width, image.height, image.channels);
    RefPtr<Texture2D> texture = new Texture2D();
    if (!texture->create(image.width, image.height, format))
        return nullptr;
    texture->bind();
    texture->uploadData(image.pixels.data());
    texture->unbind();
    return texture;
}

RefPtr<Texture3D> ImageLoader::createVolume(const DecodedImage& image, int sliceHeight, const char* kind)
{
    Log& log = Log::instance();
    const int depth = image.sliceCount(sliceHeight);
    if (depth == 0) {
        log.writeFormatted("%s: slice height %d does not fit a %dx%d image", kind, sliceHeight, image.width, image.height);
        return nullptr;
    }
    log.writeFormatted("%s: create Texture3D from resource (%dx%dx%d %d)", kind, image.width, image.height, depth,
                       image.channels);
    RefPtr<Texture3D> texture = new Texture3D();
    if (!texture->create(image.width, sliceHeight, depth, pixelFormatFor(image.channels)))
        return nullptr;
    texture->bind();
    texture->uploadData(image.pixels.data());
    texture->unbind();
    return texture;
}
