#pragma once

#include "io/ImageLoader.h"

// PNG pictures through libpng. Premultiplied alpha is off after construction; the show
// turns it on for every picture but the two whose alpha carries data.
class PNGLoader : public ImageLoader
{
public:
    PNGLoader() : ImageLoader("png:PNG") {}

    void setPremultiplyAlpha(bool premultiply) { m_premultiplyAlpha = premultiply; }
    bool getPremultiplyAlpha() const { return m_premultiplyAlpha; }

    RefPtr<Texture3D> load3D(const std::string& path, int sliceHeight) override;
    bool readImage(const std::string& path, DecodedImage& image) override;
    RefPtr<Texture> load(const void* data, std::size_t size) override;
    RefPtr<Texture> load(std::istream& stream) override;
    RefPtr<Texture> load(const std::string& path) override;

private:
    bool m_premultiplyAlpha = false;
};
