#pragma once

#include "formats/DDSFormat.h"
#include "io/ImageLoader.h"

// DXT1, DXT3 and DXT5 DDS files, uploaded as they are with every mip level, as a
// Texture2D or, for a cube map, a TextureCube. There are no raw pixels to read.
class DDSLoader : public ImageLoader
{
public:
    DDSLoader() : ImageLoader("dds:DDS") {}

    [[nodiscard]] RefPtr<Texture3D> load3D(const std::string& path, int sliceHeight) override;
    [[nodiscard]] bool readImage(const std::string& path, DecodedImage& image) override;
    [[nodiscard]] RefPtr<Texture> load(const void* data, std::size_t size) override;
    [[nodiscard]] RefPtr<Texture> load(std::istream& stream) override;
    [[nodiscard]] RefPtr<Texture> load(const std::string& path) override;

    static int32_t pixelFormatFor(DDSFormat::Compression compression);

private:
    [[nodiscard]] static RefPtr<Texture> createTexture(const DDSImage& image);
};
