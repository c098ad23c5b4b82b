#pragma once

#include "formats/DecodedImage.h"
#include "io/Loader.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"
#include "rend/Texture3D.h"

#include <cstddef>
#include <initializer_list>
#include <istream>
#include <string>

// Turns image files into textures. Every operation answers null (or false) on failure,
// with one log line for anything but a file that cannot be opened.
class ImageLoader : public Loader
{
public:
    using Loader::Loader;

    // A volume from slices of sliceHeight rows stacked in the picture, slice 0 at the bottom.
    [[nodiscard]] virtual RefPtr<Texture3D> load3D(const std::string& path, int sliceHeight) = 0;
    // 8-bit pixels, bottom row first.
    [[nodiscard]] virtual bool readImage(const std::string& path, DecodedImage& image) = 0;
    [[nodiscard]] virtual RefPtr<Texture> load(const void* data, std::size_t size) = 0;
    [[nodiscard]] virtual RefPtr<Texture> load(std::istream& stream) = 0;
    [[nodiscard]] virtual RefPtr<Texture> load(const std::string& path) = 0;

    // The first of the loaders that supports the path's extension; null, with a log line, when none does.
    static ImageLoader* choose(const std::string& path, std::initializer_list<ImageLoader*> loaders);

    // PF_R8, PF_RG8, PF_RGB8 or PF_RGBA8 for 1 to 4 channels.
    static int32_t pixelFormatFor(int channels);

protected:
    // A Texture1D for a one-row picture, a Texture2D otherwise; `kind` starts the log line ("PNG", "JPEG").
    [[nodiscard]] static RefPtr<Texture> createTexture(const DecodedImage& image, const char* kind);
    [[nodiscard]] static RefPtr<Texture3D> createVolume(const DecodedImage& image, int sliceHeight, const char* kind);
};
