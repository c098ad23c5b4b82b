/*
 * Encodes small pictures held in memory into complete PNG and JPEG byte vectors with libpng and
 * libjpeg. The PNG path packs the samples into rows, hands libpng pointers to them and collects
 * the output through a write callback. Both JPEG encoders go through one compression template and
 * differ in the input colour space and in a callback that adjusts the settings after the defaults
 * are set. Callers must supply samples for the whole stated width and height.
 */
#include "ImageFixtures.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace ImageFixtures
{
namespace
{
void appendBytes(png_structp png, png_bytep data, png_size_t size)
{
    // The I/O pointer is the output vector given to png_set_write_fn, so the file grows in the
    // order libpng emits it.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void noFlush(png_structp) {}

int samplesPerPixel(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Grey and palette images both store one sample per pixel, a grey level or an index.
    default: return 1;
    }
}

// Packs one row of samples at the image's bit depth, most significant bits first.
std::vector<uint8_t> packRow(const PNGImage& image, int y)
{
    const int perPixel = samplesPerPixel(image.colourType);
    const int count = image.width * perPixel;
    const uint16_t* samples = image.samples.data() + size_t(y) * count;
    // Rounds up to whole bytes: three 2-bit samples take 6 bits, and (6 + 7) / 8 gives 1 byte.
    // Starting from zero matters because the narrow depths OR their bits in.
    std::vector<uint8_t> row((size_t(count) * image.bitDepth + 7) / 8, 0);
    for (int i = 0; i < count; ++i) {
        if (image.bitDepth == 16) {
            // PNG stores 16-bit samples high byte first.
            row[2 * i] = uint8_t(samples[i] >> 8);
            row[2 * i + 1] = uint8_t(samples[i]);
        } else if (image.bitDepth == 8) {
            row[i] = uint8_t(samples[i]);
        } else {
            const int bit = i * image.bitDepth;
            // At depth 2, sample 1 starts at bit 2 and shifts left by 8 - 2 - 2 = 4, so the value
            // 3 becomes 0x30. A sample must fit its depth, or its upper bits run into the
            // neighbour before it.
            row[bit / 8] |= uint8_t(samples[i] << (8 - image.bitDepth - bit % 8));
        }
    }
    return row;
}
} // namespace

std::vector<uint8_t> encodePNG(const PNGImage& image)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No jump target: a fixture libpng refuses to write aborts the test program.
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < image.paletteRGB.size(); i += 3)
        palette.push_back({image.paletteRGB[i], image.paletteRGB[i + 1], image.paletteRGB[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!image.transparency.empty()) {
        if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, image.transparency.data(), int(image.transparency.size()), nullptr);
        } else {
            png_color_16 key = {};
            key.gray = image.transparency[0];
            // A single entry is a grey key, three or more an RGB key.
            if (image.transparency.size() >= 3) {
                key.red = image.transparency[0];
                key.green = image.transparency[1];
                key.blue = image.transparency[2];
            }
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
    }
    // libpng keeps the row pointers rather than copying the rows, so both vectors must live until
    // png_write_png returns.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(packRow(image, y));
    for (auto& row : rows)
        rowPointers.push_back(row.data());
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace
{
template <class Configure>
std::vector<uint8_t> compressJPEG(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                                  J_COLOR_SPACE space, Configure configure)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from a null buffer makes jpeg_mem_dest allocate one itself; it outlives the
    // compressor and is freed here after the copy.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = channels;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    // Runs after jpeg_set_defaults, which would overwrite its choices, and before
    // jpeg_start_compress, which fixes them.
    configure(info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(info.next_scanline) * width * channels;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}
} // namespace

std::vector<uint8_t> encodeJPEG(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                                bool progressive, int quality)
{
    const J_COLOR_SPACE space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_UNKNOWN;
    return compressJPEG(pixels, width, height, channels, space,
                        [&](jpeg_compress_struct& info) {
                            jpeg_set_quality(&info, quality, TRUE);
                            if (progressive)
                                jpeg_simple_progression(&info);
                        });
}

std::vector<uint8_t> encodeInkJPEG(const std::vector<uint8_t>& inks, int width, int height, InkStorage storage)
{
    std::vector<uint8_t> stored = inks;
    // Inverted storage turns full ink, 255, into 0.
    if (storage != InkStorage::Plain) {
        for (uint8_t& ink : stored)
            ink = uint8_t(255 - ink);
    }
    return compressJPEG(stored, width, height, 4, JCS_CMYK, [&](jpeg_compress_struct& info) {
        jpeg_set_quality(&info, 100, TRUE);
        if (storage == InkStorage::AdobeYCCK)
            jpeg_set_colorspace(&info, JCS_YCCK);
        // Must come last: libjpeg switches the marker on when it selects CMYK or YCCK, and a plain
        // file has to go without it.
        info.write_Adobe_marker = storage != InkStorage::Plain;
    });
}

std::string toString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
} // namespace ImageFixtures
