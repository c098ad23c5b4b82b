/*
 * Saves an Image as PNG or JPEG after toBytes() has clamped it to 8 bits. PNG hands the
 * interleaved bytes over whole; JPEG drives libjpeg one scanline at a time through a repacked row.
 */
#include "imagelib/ImageWriter.h"

#include "formats/PNGWriter.h"

#include <cstdio>
#include <jpeglib.h>

namespace img {

bool writePNG(const std::string& path, const Image& image)
{
    std::vector<uint8_t> bytes = image.toBytes();
    return writePNGFile(path, image.width(), image.height(), image.channels(), bytes.data());
}

bool writeJPEG(const std::string& path, const Image& image, int quality)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    bool grey = image.channels() == 1;
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    // The input format is set before jpeg_set_defaults, which picks its settings from
    // in_color_space.
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> bytes = image.toBytes();
    std::vector<uint8_t> row(static_cast<size_t>(image.width()) * cinfo.input_components);
    for (int y = 0; y < image.height(); ++y) {
        // The source steps by the image's channel count and the row by input_components: with
        // RGBA, pixel 2 is read from offset 8 and written at 6, leaving alpha out.
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < cinfo.input_components; ++c)
                row[x * cinfo.input_components + c] =
                    bytes[(static_cast<size_t>(y) * image.width() + x) * image.channels() + (grey ? 0 : c)];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // fclose flushes what is still buffered, so a late write error counts as failure.
    return std::fclose(file) == 0;
}

} // namespace img
