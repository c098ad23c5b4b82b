#pragma once

#include "imagelib/Image.h"

#include <string>

namespace img {

// 8-bit PNG of the image's channel count (grey, grey+alpha, RGB, RGBA); no tRNS chunk.
bool writePNG(const std::string& path, const Image& image);
// Baseline JPEG, greyscale for one channel, RGB otherwise (alpha dropped).
bool writeJPEG(const std::string& path, const Image& image, int quality = 92);

} // namespace img
