#include "formats/DDSWriter.h"

#include "formats/ByteWriter.h"

std::vector<uint8_t> DDSWriter::write(const DDSImage& image)
{
    using namespace DDSFormat;
    const CompressionInfo& info = compressionInfo(image.compression);
    Header header;
    header.width = image.width;
    header.height = image.height;
    header.mipMapCount = static_cast<uint32_t>(image.levels);
    header.linearSize = static_cast<uint32_t>(levelBytes(image.width, image.height, 0, info.blockBytes));
    header.fourCC = info.fourCC;
    if (image.isCube()) {
        header.caps2 = CAPS2_CUBEMAP;
        for (size_t face = 0; face < CAPS2_FACES.size(); ++face) {
            if (image.faceMask & (1u << face))
                header.caps2 |= CAPS2_FACES[face];
        }
    }

    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);
    header.fields(out);
    out.append(image.data.data(), image.data.size());
    return bytes;
}
