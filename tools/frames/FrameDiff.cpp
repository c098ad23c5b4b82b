/*
 * Measures how far two decoded pictures differ and can draw the difference. The comparison gathers
 * plain counts and leaves the pass or fail decision to FrameDiff::within, while the drawing
 * repeats the same per-pixel test, so the red pixels are those the comparison counted. Reading
 * keeps the decoder's bottom-first rows, on which the comparing and drawing work, and writing
 * turns them over for the file.
 */
#include "FrameDiff.h"

#include "formats/PNGDecoder.h"
#include "formats/PNGWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace frames {

namespace {

// `pixel` counts pixels, not bytes, so pictures with different channel counts can be compared
// place by place.
int channelOf(const DecodedImage& image, size_t pixel, int c)
{
    // Grey pictures repeat their one channel.
    const int channel = image.channels >= 3 ? c : 0;
    return image.pixels[pixel * static_cast<size_t>(image.channels) + static_cast<size_t>(channel)];
}

} // namespace

FrameDiff compareFrames(const DecodedImage& reference, const DecodedImage& rendered, const Tolerance& tolerance)
{
    FrameDiff diff;
    // Empty pictures count as not the same size, which also keeps the mean below from dividing by
    // zero.
    diff.sameSize = reference.width == rendered.width && reference.height == rendered.height && reference.width > 0 &&
                    reference.height > 0;
    if (!diff.sameSize)
        return diff;
    diff.pixels = static_cast<int64_t>(reference.width) * reference.height;
    double sum = 0.0;
    for (size_t p = 0; p < static_cast<size_t>(diff.pixels); ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(channelOf(reference, p, c) - channelOf(rendered, p, c));
            worst = std::max(worst, d);
            sum += d;
        }
        // A pixel is judged by its worst channel, while the mean takes in all three. Differences
        // of 40, 2 and 0 in a one-pixel picture give a maximum of 40 and a mean of 14.
        diff.maxDifference = std::max(diff.maxDifference, worst);
        // A difference equal to the threshold still passes: with 16, a pixel is counted from 17
        // on.
        if (worst > tolerance.threshold)
            ++diff.pixelsOver;
    }
    diff.meanDifference = sum / (3.0 * static_cast<double>(diff.pixels));
    return diff;
}

DecodedImage diffPicture(const DecodedImage& reference, const DecodedImage& rendered, const Tolerance& tolerance)
{
    DecodedImage out;
    out.width = reference.width;
    out.height = reference.height;
    out.channels = 3;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    const bool comparable = reference.width == rendered.width && reference.height == rendered.height;
    for (size_t p = 0; p < static_cast<size_t>(out.width) * out.height; ++p) {
        int worst = 0;
        int grey = 0;
        for (int c = 0; c < 3; ++c) {
            grey += channelOf(reference, p, c);
            // With different sizes the same index would be another place, or past the end, in
            // `rendered`, so it is not read.
            if (comparable)
                worst = std::max(worst, std::abs(channelOf(reference, p, c) - channelOf(rendered, p, c)));
        }
        // A quarter of the average: channels 200, 100 and 60 give 120, then 30. The result is at
        // most 63, well below the weakest red.
        const uint8_t dim = static_cast<uint8_t>(grey / 3 / 4);
        uint8_t* px = &out.pixels[p * 3];
        px[0] = px[1] = px[2] = dim;
        if (!comparable || worst > tolerance.threshold) {
            // Red starts at 128 so that small differences still show: 40 off gives 168, and from
            // 127 on it stays at 255. When the sizes differ, `worst` is 0 and the whole picture
            // becomes 128 red.
            px[0] = static_cast<uint8_t>(std::min(255, 128 + worst));
            px[1] = px[2] = 0;
        }
    }
    return out;
}

std::string describe(const FrameDiff& diff, const Tolerance& tolerance)
{
    if (!diff.sameSize)
        return "the pictures differ in size";
    char text[160];
    std::snprintf(text, sizeof text, "max %d, mean %.2f, %.2f%% of pixels past %d (allowed %.2f%%)", diff.maxDifference,
                  diff.meanDifference, 100.0 * diff.fractionOver(), tolerance.threshold,
                  100.0 * tolerance.allowedFraction);
    return text;
}

bool readPicture(const std::string& path, DecodedImage& image)
{
    std::ifstream in(path, std::ios::binary);
    return in && PNGDecoder::decode(in, false, image);
}

bool writePicture(const std::string& path, const DecodedImage& image)
{
    // Files store the top row first.
    std::vector<uint8_t> rows(image.pixels.size());
    const size_t rowBytes = image.rowBytes();
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<size_t>(image.height - 1 - y) * rowBytes], rowBytes,
                    &rows[static_cast<size_t>(y) * rowBytes]);
    return writePNGFile(path, image.width, image.height, image.channels, rows.data());
}

} // namespace frames
