#include "formats/JPEGDecoder.h"

#include "core/Log.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace {
// A progressive file may announce any number of scans, each a full pass over the
// coefficients; real encoders stay far below this.
constexpr int MAX_SCANS = 500;
constexpr long MAX_DECODER_MEMORY = 512L << 20;

// Warnings after which the picture is still exactly what the file encodes. Every other warning
// means data was lost or guessed: a premature end of the file (libjpeg fills the rest with grey),
// a broken or early-ending scan, a resynchronisation, an unknown colour transform.
constexpr int HARMLESS_WARNINGS[] = {
    JWRN_EXTRANEOUS_DATA, // bytes between segments, skipped: typical of editors' broken metadata
    JWRN_JFIF_MAJOR,      // a JFIF revision newer than libjpeg knows; the header is only informative
    JWRN_NOT_SEQUENTIAL,  // sequential scan parameters that libjpeg ignores anyway
    JWRN_BOGUS_ICC,       // a damaged colour profile, which the decoder never reads
};

bool isHarmless(int code)
{
    for (int harmless : HARMLESS_WARNINGS) {
        if (code == harmless)
            return true;
    }
    return false;
}

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char firstHarmless[JMSG_LENGTH_MAX];
    int harmlessCount;
};

// libjpeg's default handler ends the process; leave the decode instead.
[[noreturn]] void onError(j_common_ptr info)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

[[noreturn]] void refuse(j_common_ptr info, const char* reason)
{
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(errors->message, sizeof(errors->message), "%s", reason);
    std::longjmp(errors->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace output
    ErrorManager* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (!isHarmless(errors->base.msg_code))
        onError(info);
    if (errors->harmlessCount++ == 0)
        errors->base.format_message(info, errors->firstHarmless);
}

void onProgress(j_common_ptr info)
{
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MAX_SCANS) {
        char reason[64];
        std::snprintf(reason, sizeof(reason), "more than %d scans", MAX_SCANS);
        refuse(info, reason);
    }
}

// Files from Adobe's tools store the four inks inverted (0 is full ink); others store them as is.
void cmykToRGB(const uint8_t* cmyk, uint8_t* rgb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned paper = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const unsigned clear = inverted ? cmyk[c] : 255u - cmyk[c];
            rgb[c] = uint8_t((clear * paper + 127u) / 255u);
        }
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
    j_common_ptr common = reinterpret_cast<j_common_ptr>(&d.info);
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
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        d.info.out_color_space = JCS_RGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        // libjpeg goes no further than the four inks; the mix to RGB is ours.
        d.info.out_color_space = JCS_CMYK;
        break;
    default: {
        char reason[96];
        std::snprintf(reason, sizeof(reason), "colour space unknown to the decoder (%d components)",
                      d.info.num_components);
        refuse(common, reason);
    }
    }
    const bool cmyk = d.info.out_color_space == JCS_CMYK;
    const bool inverted = d.info.saw_Adobe_marker;
    jpeg_start_decompress(&d.info);

    DecodedImage& image = *d.image;
    image.width = static_cast<int>(d.info.output_width);
    image.height = static_cast<int>(d.info.output_height);
    image.channels = cmyk ? 3 : d.info.output_components;
    image.pixels.assign(image.rowBytes() * image.height, 0);
    JSAMPARRAY inks = cmyk ? (*d.info.mem->alloc_sarray)(common, JPOOL_IMAGE, d.info.output_width * 4, 1) : nullptr;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = image.pixels.data() + (image.height - 1 - d.info.output_scanline) * image.rowBytes();
        if (cmyk) {
            jpeg_read_scanlines(&d.info, inks, 1);
            cmykToRGB(inks[0], row, image.width, inverted);
        } else {
            jpeg_read_scanlines(&d.info, &row, 1);
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}
} // namespace

bool JPEGDecoder::decode(const uint8_t* data, size_t size, DecodedImage& image, const char* source)
{
    image = DecodedImage();
    Decode d{};
    d.image = &image;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = onError;
    d.errors.base.emit_message = onMessage;
    d.errors.message[0] = 0;
    d.errors.firstHarmless[0] = 0;
    d.errors.harmlessCount = 0;
    d.progress.progress_monitor = onProgress;

    const bool ok = decodeRows(d, data, size);
    jpeg_destroy_decompress(&d.info);
    Log& log = Log::instance();
    const char* space = source ? " " : "";
    if (!source)
        source = "";
    if (!ok) {
        if (d.tooLarge)
            log.writeFormatted("JPEG image%s%s too large (%ux%u)", space, source, unsigned(image.width),
                               unsigned(image.height));
        else
            log.writeFormatted("Error while loading JPEG image%s%s: %s", space, source, d.errors.message);
        image = DecodedImage();
    } else if (d.errors.harmlessCount > 0) {
        log.writeFormatted("JPEG image%s%s loaded past %d harmless warning%s, the first: %s", space, source,
                           d.errors.harmlessCount, d.errors.harmlessCount > 1 ? "s" : "", d.errors.firstHarmless);
    }
    return ok;
}
