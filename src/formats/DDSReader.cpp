#include "formats/DDSReader.h"

#include "core/Log.h"
#include "formats/ByteReader.h"
#include "formats/DecodedImage.h"

#include <algorithm>

namespace {
using namespace DDSFormat;

const CompressionInfo* findCompression(const std::array<char, 4>& fourCC)
{
    for (const CompressionInfo& info : COMPRESSIONS) {
        if (info.fourCC == fourCC)
            return &info;
    }
    return nullptr;
}

// The extended header's word on the blocks: their compression and whether they form a cube.
bool readExtendedHeader(ByteReader& in, Log& log, const CompressionInfo*& compression, bool& cube)
{
    ExtendedHeader extended;
    extended.fields(in);
    if (!in.ok()) {
        log.writeLine("DDS file is truncated: it ends inside its extended header");
        return false;
    }
    const DXGIFormat* format = findDXGIFormat(extended.dxgiFormat);
    if (!format || !format->read) {
        if (format)
            log.writeFormatted("Unsupported DDS format %s (DXGI %u): BC1, BC2 and BC3, plain or sRGB, are read",
                               format->name, extended.dxgiFormat);
        else
            log.writeFormatted("Unsupported DDS format DXGI %u: BC1, BC2 and BC3, plain or sRGB, are read",
                               extended.dxgiFormat);
        return false;
    }
    // An unknown dimension is what some tools leave for a plain 2D texture or cube; its
    // array size may be left 0 too. Depth, checked with the header, tells a volume apart.
    const bool unknown = extended.resourceDimension == DIMENSION_UNKNOWN;
    if (!unknown && extended.resourceDimension != DIMENSION_TEXTURE2D) {
        log.writeFormatted("Unsupported DDS resource dimension %u (%s): only 2D textures and cube maps are read",
                           extended.resourceDimension, dimensionName(extended.resourceDimension));
        return false;
    }
    cube = (extended.miscFlag & MISC_TEXTURECUBE) != 0;
    if (extended.arraySize != 1 && !(unknown && extended.arraySize == 0)) {
        if (cube)
            log.writeFormatted("Unsupported DDS cube map array (%u cubes)", extended.arraySize);
        else
            log.writeFormatted("Unsupported DDS texture array (%u layers)", extended.arraySize);
        return false;
    }
    compression = &compressionInfo(format->compression);
    return true;
}
} // namespace

bool DDSReader::read(const uint8_t* data, size_t size, DDSImage& image)
{
    image = DDSImage();
    Log& log = Log::instance();
    ByteReader in(data, size);
    Header header;
    header.fields(in);
    if (!in.ok() || header.magic != MAGIC || header.size != HEADER_SIZE) {
        log.writeLine("Invalid DDS header.");
        return false;
    }
    const CompressionInfo* compression = nullptr;
    bool extendedCube = false;
    const bool extended = header.fourCC == FOURCC_EXTENDED;
    if (extended) {
        if (!readExtendedHeader(in, log, compression, extendedCube))
            return false;
    } else {
        compression = findCompression(header.fourCC);
        if (!compression) {
            // The first line says what is read, the second what the file holds instead.
            log.writeLine("Unsupported DDS format (the four-character code must be DXT1, DXT3 or DXT5).");
            log.writeLine("DDS pixel format found: " + describePixelFormat(header));
            return false;
        }
    }

    const uint32_t width = std::max(header.width, 1u);
    const uint32_t height = std::max(header.height, 1u);
    if (header.depth > 1) {
        log.writeFormatted("Unsupported DDS volume texture (depth %u)", header.depth);
        return false;
    }
    if (width > uint32_t(MAX_IMAGE_SIDE) || height > uint32_t(MAX_IMAGE_SIDE)) {
        log.writeFormatted("DDS image too large (%ux%u)", width, height);
        return false;
    }
    const int maxLevels = fullChainLevels(width, height);
    if (header.mipMapCount > uint32_t(maxLevels)) {
        log.writeFormatted("DDS mip-map count %u exceeds the %d levels of a %ux%u image", header.mipMapCount, maxLevels,
                           width, height);
        return false;
    }
    const int levels = std::max(int(header.mipMapCount), 1);
    const uint64_t levelZero = levelBytes(width, height, 0, compression->blockBytes);
    if (header.linearSize != 0 && header.linearSize != levelZero) {
        log.writeFormatted("DDS linear size %u does not match its %ux%u first level (%llu bytes)", header.linearSize,
                           width, height, static_cast<unsigned long long>(levelZero));
        return false;
    }

    uint32_t faceMask = 0;
    if (extended) {
        // An extended cube map always holds all six faces; its face flags are not needed.
        if (extendedCube)
            faceMask = 0x3F;
    } else if (header.caps2 & CAPS2_CUBEMAP) {
        for (size_t face = 0; face < CAPS2_FACES.size(); ++face) {
            if (header.caps2 & CAPS2_FACES[face])
                faceMask |= 1u << face;
        }
        if (faceMask == 0) {
            log.writeLine("DDS cube map without faces");
            return false;
        }
    }
    if (faceMask != 0) {
        if (width != height) {
            log.writeFormatted("DDS cube map faces must be square (%ux%u)", width, height);
            return false;
        }
    }

    image.compression = compression->compression;
    image.width = width;
    image.height = height;
    image.levels = levels;
    image.faceMask = faceMask;
    const uint64_t bytes = faceBytes(width, height, levels, compression->blockBytes) * uint64_t(image.faceCount());
    if (bytes > in.remaining()) {
        log.writeFormatted("DDS file is truncated: its header promises %llu bytes of pixel data, only %zu present",
                           static_cast<unsigned long long>(bytes), in.remaining());
        image = DDSImage();
        return false;
    }
    const uint8_t* start = in.take(bytes);
    image.data.assign(start, start + bytes);
    return true;
}
