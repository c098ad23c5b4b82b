#include "io/JPEGDecoder.h"

#include "app/Log.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
// A progressive file may announce any number of scans, each a full pass over the
// coefficients; real encoders stay far below this.
constexpr int MAX_SCANS = 500;
constexpr long MAX_DECODER_MEMORY = 512L << 20;

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default handler ends the process; leave the decode instead.
[[noreturn]] void onError(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings mean corrupt data (a truncated file among them); a picture decoded past one
// is partly invented, so it counts as an error.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0)
        onError(info);
}

void onProgress(j_common_ptr info)
{
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MAX_SCANS) {
        ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
        std::snprintf(errors->message, sizeof(errors->message), "more than %d scans", MAX_SCANS);
        std::longjmp(errors->jump, 1);
    }
}

struct Decode
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    DecodedImage* image = nullptr;
    bool tooLarge = false;
};

// Holds the jump target, so nothing with a destructor lives in this frame.
bool decodeRows(Decode& d, const uint8_t* data, size_t size)
{
    if (setjmp(d.errors.jump))
        return false;

    jpeg_create_decompress(&d.info);
    d.info.mem->max_memory_to_use = MAX_DECODER_MEMORY;
    d.info.progress = &d.progress;
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d.info, TRUE);
    if (d.info.image_width > unsigned(MAX_IMAGE_SIDE) || d.info.image_height > unsigned(MAX_IMAGE_SIDE) ||
        uint64_t(d.info.image_width) * d.info.image_height > MAX_IMAGE_PIXELS) {
        d.tooLarge = true;
        d.image->width = static_cast<int>(d.info.image_width);
        d.image->height = static_cast<int>(d.info.image_height);
        return false;
    }
    d.info.out_color_space = d.info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&d.info);

    DecodedImage& image = *d.image;
    image.width = static_cast<int>(d.info.output_width);
    image.height = static_cast<int>(d.info.output_height);
    image.channels = d.info.output_components;
    image.pixels.assign(image.rowBytes() * image.height, 0);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = image.pixels.data() + (image.height - 1 - d.info.output_scanline) * image.rowBytes();
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}
} // namespace

bool JPEGDecoder::decode(const uint8_t* data, size_t size, DecodedImage& image)
{
    image = DecodedImage();
    Decode d{};
    d.image = &image;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = onError;
    d.errors.base.emit_message = onMessage;
    d.errors.message[0] = 0;
    d.progress.progress_monitor = onProgress;

    const bool ok = decodeRows(d, data, size);
    jpeg_destroy_decompress(&d.info);
    if (!ok) {
        if (d.tooLarge)
            Log::instance().writeFormatted("JPEG image too large (%ux%u)", unsigned(image.width), unsigned(image.height));
        else
            Log::instance().writeLine("Error while loading JPEG image");
        image = DecodedImage();
    }
    return ok;
}
