#pragma once

#include "io/PixelImageLoader.h"

// PNG pictures through libpng. Premultiplied alpha is off after construction; the show
// turns it on for every picture but the two whose alpha carries data.
class PNGLoader : public PixelImageLoader
{
public:
    PNGLoader() : PixelImageLoader("png:PNG", "PNG") {}

    void setPremultiplyAlpha(bool premultiply) { m_premultiplyAlpha = premultiply; }
    bool getPremultiplyAlpha() const { return m_premultiplyAlpha; }

    using PixelImageLoader::load;
    // Reads through libpng's stream callback, without a copy of the whole file.
    [[nodiscard]] RefPtr<Texture> load(std::istream& stream) override;

protected:
    [[nodiscard]] bool decode(const uint8_t* data, std::size_t size, DecodedImage& image, const char* source) override;

private:
    bool m_premultiplyAlpha = false;
};
