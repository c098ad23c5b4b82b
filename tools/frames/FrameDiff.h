#pragma once

#include "formats/DecodedImage.h"

#include <cstdint>
#include <string>

namespace frames {

// How far a rendered frame may stray from its reference: a channel differing by more than
// `threshold` marks its pixel, and at most `allowedFraction` of the pixels may be marked.
// Software rasterisers on other processors round a few edge pixels differently; a real
// change in the picture moves far more than that.
struct Tolerance
{
    int threshold = 16;
    double allowedFraction = 0.005;
};

struct FrameDiff
{
    bool sameSize = false;
    int64_t pixels = 0;
    int64_t pixelsOver = 0;
    int maxDifference = 0;
    double meanDifference = 0.0; // per channel, over every pixel

    double fractionOver() const { return pixels > 0 ? static_cast<double>(pixelsOver) / pixels : 1.0; }
    bool within(const Tolerance& tolerance) const { return sameSize && fractionOver() <= tolerance.allowedFraction; }
};

// Compares the RGB channels of two decoded pictures (alpha, if any, is ignored).
FrameDiff compareFrames(const DecodedImage& reference, const DecodedImage& rendered, const Tolerance& tolerance);

// A picture of where they differ: the reference dimmed, marked pixels in red scaled by how
// far they are off. Same size as the reference; rows as decoded (bottom first).
DecodedImage diffPicture(const DecodedImage& reference, const DecodedImage& rendered, const Tolerance& tolerance);

// One line: "max 40, mean 0.12, 0.30% of pixels past 16 (allowed 0.50%)".
std::string describe(const FrameDiff& diff, const Tolerance& tolerance);

bool readPicture(const std::string& path, DecodedImage& image);
// Rows bottom first, as decoded.
bool writePicture(const std::string& path, const DecodedImage& image);

} // namespace frames
