/*
 * Decodes a PNG from a memory block or a stream into 8-bit channels, bottom row first, with the
 * colours multiplied by alpha on request. Both decode overloads hand decodeFrom a source and the
 * read callback that fits it; decodeFrom creates the libpng structs and runs decodeRows. An error
 * inside libpng jumps back to the setjmp in decodeRows, which returns false. The structs are
 * therefore freed in decodeFrom on either outcome, and a failure is logged there once and empties
 * the image.
 */
#include "formats/PNGDecoder.h"

#include "core/Log.h"

#include <cstring>
#include <png.h>

namespace {
struct MemorySource
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    MemorySource* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Written as a subtraction because `position` never exceeds `size`, while `position + count`
    // could wrap.
    if (count > source->size - source->position)
        png_error(png, "read past the end of the memory block");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void readFromStream(png_structp png, png_bytep out, png_size_t count)
{
    std::istream* stream = static_cast<std::istream*>(png_get_io_ptr(png));
    stream->read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    // The callback has no way to report a short read, so anything less than the full count has to
    // end the decode.
    if (static_cast<png_size_t>(stream->gcount()) != count)
        png_error(png, "read past the end of the stream");
}

// libpng reports through these; the loader writes its own single line instead of printing.
void onError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler does not return. The message is dropped.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void premultiplyRow(uint8_t* row, int width, int channels)
{
    const int colours = channels - 1;
    for (int x = 0; x < width; ++x, row += channels) {
        // Alpha is the last channel. The shift divides by 256, so 128 at alpha 128 becomes 64, and
        // 255 at full alpha becomes 254.
        const unsigned alpha = row[colours];
        for (int c = 0; c < colours; ++c)
            row[c] = static_cast<uint8_t>((row[c] * alpha) >> 8);
    }
}

// Lives in decodeFrom's frame, so what decodeRows stored before a jump, `rows` included, can still
// be released afterwards.
struct Decode
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool premultiplyAlpha = false;
    DecodedImage* image = nullptr;
    std::vector<png_bytep> rows;
    bool tooLarge = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
};

// Holds the jump target, so nothing with a destructor lives in this frame: libpng's
// errors leave through longjmp and only the caller's objects survive it.
bool decodeRows(Decode& d)
{
    if (setjmp(png_jmpbuf(d.png)))
        return false;

    // A side over the limit makes png_read_info raise an error and ends in the general message;
    // `tooLarge` is for pictures whose sides fit but whose pixel count does not.
    png_set_user_limits(d.png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_read_info(d.png, d.info);
    const png_uint_32 width = png_get_image_width(d.png, d.info);
    const png_uint_32 height = png_get_image_height(d.png, d.info);
    if (uint64_t(width) * height > MAX_IMAGE_PIXELS) {
        d.tooLarge = true;
        d.width = width;
        d.height = height;
        return false;
    }

    const int colourType = png_get_color_type(d.png, d.info);
    const int bitDepth = png_get_bit_depth(d.png, d.info);
    // These requests bring the accepted formats to 8 bits per channel, with transparency as an
    // alpha channel. They must come before png_read_update_info, which settles the channel count
    // and row size read below.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(d.png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(d.png);
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(d.png);
    if (bitDepth == 16)
        png_set_strip_16(d.png);
    png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);

    DecodedImage& image = *d.image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = png_get_channels(d.png, d.info);
    // The row pointers are spaced by image.rowBytes(); if libpng wrote longer rows, they would run
    // into each other and past the block.
    if (png_get_rowbytes(d.png, d.info) != image.rowBytes())
        png_error(d.png, "unexpected row size after expansion");
    image.pixels.resize(image.rowBytes() * height);

    // The first picture row lands at the end of the block, so the bottom row comes first.
    d.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        d.rows[y] = image.pixels.data() + (height - 1 - y) * image.rowBytes();
    png_read_image(d.png, d.rows.data());
    png_read_end(d.png, nullptr);

    // Two channels are grey and alpha, four are RGB and alpha. This waits for the whole picture
    // because the later passes of an interlaced file still work on the same rows.
    if (d.premultiplyAlpha && (image.channels == 2 || image.channels == 4)) {
        for (png_uint_32 y = 0; y < height; ++y)
            premultiplyRow(d.rows[y], image.width, image.channels);
    }
    return true;
}

bool decodeFrom(void* source, png_rw_ptr readFunction, bool premultiplyAlpha, DecodedImage& image)
{
    image = DecodedImage();
    Decode d;
    d.premultiplyAlpha = premultiplyAlpha;
    d.image = &image;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (d.png)
        d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) {
        png_destroy_read_struct(&d.png, nullptr, nullptr);
        Log::instance().writeLine("Unable to init PNG loader");
        return false;
    }
    png_set_read_fn(d.png, source, readFunction);

    const bool ok = decodeRows(d);
    png_destroy_read_struct(&d.png, &d.info, nullptr);
    if (!ok) {
        if (d.tooLarge)
            Log::instance().writeFormatted("PNG image too large (%ux%u)", unsigned(d.width), unsigned(d.height));
        else
            Log::instance().writeLine("Error while loading PNG image");
        // The error may have struck halfway through the rows, so the partial picture is dropped.
        image = DecodedImage();
    }
    return ok;
}
} // namespace

bool PNGDecoder::decode(const uint8_t* data, size_t size, bool premultiplyAlpha, DecodedImage& image)
{
    // May live on the stack: the structs that hold its address are destroyed before decodeFrom
    // returns.
    MemorySource source{data, size};
    return decodeFrom(&source, readFromMemory, premultiplyAlpha, image);
}

bool PNGDecoder::decode(std::istream& stream, bool premultiplyAlpha, DecodedImage& image)
{
    return decodeFrom(&stream, readFromStream, premultiplyAlpha, image);
}
