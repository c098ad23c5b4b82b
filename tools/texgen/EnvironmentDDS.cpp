/*
 * Builds a compressed cube map from the six generated faces and saves it as a DDS file. Each face
 * is converted to RGBA bytes, compressed and appended, then halved for the next level, until its
 * mip chain is complete. The function returns false if the file cannot be opened, fully written or
 * closed.
 */
#include "EnvironmentDDS.h"

#include "Generators.h"
#include "formats/DDSWriter.h"

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen {

namespace {

std::vector<uint8_t> rgbaBytes(const img::Image& image)
{
    // The bytes start at 255 and the loop fills only red, green and blue, so alpha stays opaque,
    // which keeps DXT1 from choosing transparent texels.
    std::vector<uint8_t> rgb = image.toBytes(), rgba(static_cast<size_t>(image.width()) * image.height() * 4, 255);
    for (size_t i = 0, n = static_cast<size_t>(image.width()) * image.height(); i < n; ++i)
        for (int c = 0; c < 3; ++c)
            rgba[i * 4 + c] = rgb[i * 3 + c];
    return rgba;
}

img::Image halve(const img::Image& image)
{
    // A side never drops below 1. The clamped coordinates below then read the same row or column
    // twice, so a 2x1 image still averages correctly to 1x1.
    int w = std::max(1, image.width() / 2), h = std::max(1, image.height() / 2);
    img::Image out(w, h, image.channels());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < image.channels(); ++c)
                out.at(x, y, c) = 0.25f * (image.at(std::min(2 * x, image.width() - 1), std::min(2 * y, image.height() - 1), c) +
                                           image.at(std::min(2 * x + 1, image.width() - 1), std::min(2 * y, image.height() - 1), c) +
                                           image.at(std::min(2 * x, image.width() - 1), std::min(2 * y + 1, image.height() - 1), c) +
                                           image.at(std::min(2 * x + 1, image.width() - 1), std::min(2 * y + 1, image.height() - 1), c));
    return out;
}

} // namespace

bool writeEnvironmentCube(const std::string& path, int size)
{
    DDSImage dds;
    dds.compression = DDSFormat::Compression::DXT1;
    dds.width = dds.height = static_cast<uint32_t>(size);
    dds.levels = DDSFormat::fullChainLevels(dds.width, dds.height);
    // Six set bits, one for each face.
    dds.faceMask = 0x3F;
    // Faces in file order, each with its whole mip chain, largest first: the sampler
    // filters between levels, so every level down to 1x1 must be there.
    for (img::Image face : environmentFaces(size)) {
        for (int level = 0; level < dds.levels; ++level) {
            std::vector<uint8_t> rgba = rgbaBytes(face);
            // DXT1 stores 8 bytes per 4x4 block, and a 1x1 level still takes a whole block.
            std::vector<uint8_t> blocks(static_cast<size_t>(squish::GetStorageRequirements(face.width(), face.height(), squish::kDxt1)));
            squish::CompressImage(rgba.data(), face.width(), face.height(), blocks.data(),
                                  squish::kDxt1 | squish::kColourClusterFit);
            dds.data.insert(dds.data.end(), blocks.begin(), blocks.end());
            // The next level comes from the uncompressed image, so compression losses do not add
            // up down the chain.
            face = halve(face);
        }
    }
    std::vector<uint8_t> bytes = DDSWriter::write(dds);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace gen
