#pragma once

#include "io/ImageLoader.h"

#include <cstdint>

// Loaders of pictures that decode to 8-bit pixels (PNG, JPEG): reading the file, and
// turning the pixels into a 1D, 2D or stacked 3D texture, are the same for every format;
// only the decoding differs.
class PixelImageLoader : public ImageLoader
{
public:
    // `kind` starts the texture's log line ("PNG", "JPEG").
    PixelImageLoader(std::string extensions, const char* kind) : ImageLoader(std::move(extensions)), m_kind(kind) {}

    [[nodiscard]] RefPtr<Texture3D> load3D(const std::string& path, int sliceHeight) override;
    [[nodiscard]] bool readImage(const std::string& path, DecodedImage& image) override;
    [[nodiscard]] RefPtr<Texture> load(const void* data, std::size_t size) override;
    [[nodiscard]] RefPtr<Texture> load(std::istream& stream) override;
    [[nodiscard]] RefPtr<Texture> load(const std::string& path) override;

protected:
    // False, with one log line, when the bytes are not a picture of this format. `source` names
    // the file for that line, or is null for a picture from memory.
    [[nodiscard]] virtual bool decode(const uint8_t* data, std::size_t size, DecodedImage& image,
                                      const char* source) = 0;
    const char* kind() const { return m_kind; }

private:
    const char* m_kind;
};
