#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small pictures encoded by the tests themselves, top row first as the files store them.
namespace ImageFixtures {
struct PNGImage
{
    int width = 1;
    int height = 1;
    int colourType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Samples as stored, one entry per sample (up to 16 bits each), rows top first;
    // palette images store indices.
    std::vector<uint16_t> samples;
    std::vector<uint8_t> paletteRGB;   // 3 bytes per entry
    std::vector<uint8_t> transparency; // tRNS: alpha per palette entry, or one grey / RGB key
};
std::vector<uint8_t> encodePNG(const PNGImage& image);

// Pixels top row first; channels 1 (greyscale), 3 (colour, stored as YCbCr), or any other
// count stored as components of no known colour space.
std::vector<uint8_t> encodeJPEG(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                                bool progressive = false, int quality = 95);

// Four inks per pixel (C, M, Y, K; 255 is full ink), top row first. Adobe's tools store
// them inverted with their marker, as CMYK or as YCCK; other writers store them as they are.
enum class InkStorage
{
    Plain,
    Adobe,
    AdobeYCCK
};
std::vector<uint8_t> encodeInkJPEG(const std::vector<uint8_t>& inks, int width, int height, InkStorage storage);

std::string toString(const std::vector<uint8_t>& bytes);
} // namespace ImageFixtures
