#pragma once

#include "io/ImageLoader.h"

// JPEG pictures through libjpeg: greyscale as one channel, everything else as RGB.
class JPEGLoader : public ImageLoader
{
public:
    JPEGLoader() : ImageLoader("jpg:jpeg:jif:jfif") {}

    RefPtr<Texture3D> load3D(const std::string& path, int sliceHeight) override;
    bool readImage(const std::string& path, DecodedImage& image) override;
    RefPtr<Texture> load(const void* data, std::size_t size) override;
    RefPtr<Texture> load(std::istream& stream) override;
    RefPtr<Texture> load(const std::string& path) override;
};
