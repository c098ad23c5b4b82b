#pragma once

#include <cstdint>
#include <string>

// Writes 8-bit pixels as a PNG: 1 grey, 2 grey+alpha, 3 RGB or 4 RGBA channels, rows top
// first. No time stamp or other varying chunk, so the same pixels give the same bytes.
// A failure writes one log line and returns false.
[[nodiscard]] bool writePNGFile(const std::string& path, int width, int height, int channels, const uint8_t* pixels);
