/*
 * Checks the PNG decoder against pictures encoded in memory, mostly 2 x 2 with distinct samples so
 * that a swapped row, pixel or channel shows. Expected pixels are written out bottom row first and
 * as 8-bit channels, whatever the file's depth. Further tests cover premultiplied alpha, slices of
 * tall pictures and stream input. Cut, damaged and oversized files must be refused, and where the
 * log is captured it must hold one exact line.
 */
#include "ImageFixtures.h"
#include "formats/PNGDecoder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>
#include <sstream>

using ImageFixtures::PNGImage;
using ImageFixtures::encodePNG;

namespace
{
bool decode(const std::vector<uint8_t>& bytes, DecodedImage& image, bool premultiply = false)
{
    return PNGDecoder::decode(bytes.data(), bytes.size(), premultiply, image);
}

// A 2 x 2 picture per colour type: top row first in the file, so the decoded block
// must start with the file's second row.
struct ColourCase
{
    const char* what;
    PNGImage png;
    // The count after decoding, which can differ from the file's: a palette index becomes 3
    // channels, or 4 with transparency.
    int channels;
    std::vector<uint8_t> pixels; // bottom row first
};

PNGImage image(int colourType, int bitDepth, std::vector<uint16_t> samples, bool interlaced = false)
{
    // The picture is 2 x 2, so the samples must number four times the samples per pixel.
    PNGImage p;
    p.width = 2;
    p.height = 2;
    p.colourType = colourType;
    p.bitDepth = bitDepth;
    p.samples = std::move(samples);
    p.interlaced = interlaced;
    return p;
}

PNGImage palette(int bitDepth, std::vector<uint8_t> trns = {})
{
    // The indices 0 to 3 use each of the four palette entries once and need a depth of at least 2
    // bits.
    PNGImage p = image(PNG_COLOR_TYPE_PALETTE, bitDepth, {0, 1, 2, 3});
    p.paletteRGB = {10, 20, 30, 40, 50, 60, 70, 80, 90, 250, 251, 252};
    p.transparency = std::move(trns);
    return p;
}
} // namespace

TEST(PNGDecoder, EachColourTypeDecodesBottomRowFirst)
{
    PNGImage greyKey = image(PNG_COLOR_TYPE_GRAY, 8, {5, 6, 7, 8});
    // The key equals the second sample, so only that pixel becomes transparent.
    greyKey.transparency = {6};
    PNGImage rgbKey = image(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3});
    // The key equals the first and the last pixel, which lie in different rows and both get alpha
    // 0.
    rgbKey.transparency = {1, 2, 3};
    // Narrow grey is stretched to the full range: at 2 bits the factor is 85, so 2 becomes 170,
    // and at 4 bits it is 17, so 8 becomes 136. Samples of 16 bits keep their high byte, 0xABCD
    // giving 0xAB. The tRNS chunk of the palette case lists three alphas for four entries, and the
    // fourth entry counts as opaque, 255.
    const ColourCase cases[] = {
        {"grey 8", image(PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30, 40}), 1, {30, 40, 10, 20}},
        {"grey 1", image(PNG_COLOR_TYPE_GRAY, 1, {1, 0, 0, 1}), 1, {0, 255, 255, 0}},
        {"grey 2", image(PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}), 1, {170, 255, 0, 85}},
        {"grey 4", image(PNG_COLOR_TYPE_GRAY, 4, {0, 15, 8, 1}), 1, {136, 17, 0, 255}},
        {"grey 16", image(PNG_COLOR_TYPE_GRAY, 16, {0x1234, 0xFF00, 0x0001, 0xABCD}), 1, {0x00, 0xAB, 0x12, 0xFF}},
        {"grey alpha 8", image(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}), 2, {5, 6, 7, 8, 1, 2, 3, 4}},
        {"grey alpha 16", image(PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700, 0x0800}),
         2, {5, 6, 7, 8, 1, 2, 3, 4}},
        {"RGB 8", image(PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 3, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        {"RGB 16", image(PNG_COLOR_TYPE_RGB, 16, {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606, 0x0707, 0x0808, 0x0909, 0x0A0A,
                                                  0x0B0B, 0x0C0C}),
         3, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
        {"RGBA 8", image(PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 4,
         {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"RGBA 8 interlaced", image(PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, true), 4,
         {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"palette 8", palette(8), 3, {70, 80, 90, 250, 251, 252, 10, 20, 30, 40, 50, 60}},
        {"palette 2", palette(2), 3, {70, 80, 90, 250, 251, 252, 10, 20, 30, 40, 50, 60}},
        // A transparency chunk becomes an alpha channel, and the channel count says so.
        {"palette with tRNS", palette(8, {255, 0, 128}), 4, {70, 80, 90, 128, 250, 251, 252, 255, 10, 20, 30, 255, 40, 50, 60, 0}},
        {"grey with tRNS", greyKey, 2, {7, 255, 8, 255, 5, 255, 6, 0}},
        {"RGB with tRNS", rgbKey, 4, {7, 8, 9, 255, 1, 2, 3, 0, 1, 2, 3, 0, 4, 5, 6, 255}},
    };
    LogCapture log;
    for (const ColourCase& c : cases) {
        DecodedImage decoded;
        ASSERT_TRUE(decode(encodePNG(c.png), decoded)) << c.what;
        EXPECT_EQ(decoded.width, 2) << c.what;
        EXPECT_EQ(decoded.height, 2) << c.what;
        EXPECT_EQ(decoded.channels, c.channels) << c.what;
        EXPECT_EQ(decoded.pixels, c.pixels) << c.what;
    }
    EXPECT_EQ(log.text(), "");
}

TEST(PNGDecoder, PremultipliesColourByAlphaOnlyWhenAsked)
{
    // The pixel 200, 100, 50 with alpha 128 becomes 100, 50, 25, as 200 * 128 >> 8 is 100. Alpha
    // itself is kept, and tiny products vanish: 3 * 4 >> 8 is 0.
    PNGImage rgba = image(PNG_COLOR_TYPE_RGB_ALPHA, 8, {200, 100, 50, 128, 255, 255, 255, 255, 9, 9, 9, 0, 1, 2, 3, 4});
    PNGImage greyAlpha = image(PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 128, 255, 255, 77, 0, 1, 2});
    PNGImage rgb = image(PNG_COLOR_TYPE_RGB, 8, {200, 100, 50, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    DecodedImage d;
    ASSERT_TRUE(decode(encodePNG(rgba), d, true));
    // Bottom row (the file's second) first; 255 alpha still loses one step: (v * 255) >> 8.
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 4, 100, 50, 25, 128, 254, 254, 254, 255}));
    // Decodes into the same image again, so the earlier pixels must be replaced and not added to.
    ASSERT_TRUE(decode(encodePNG(rgba), d, false));
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{9, 9, 9, 0, 1, 2, 3, 4, 200, 100, 50, 128, 255, 255, 255, 255}));
    ASSERT_TRUE(decode(encodePNG(greyAlpha), d, true));
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 0, 2, 100, 128, 254, 255}));
    // Without an alpha channel the request to premultiply changes nothing.
    ASSERT_TRUE(decode(encodePNG(rgb), d, true));
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 200, 100, 50, 1, 2, 3}));
}

TEST(PNGDecoder, OneRowAndTallImagesKeepTheirSizes)
{
    PNGImage row;
    row.width = 256;
    row.height = 1;
    row.colourType = PNG_COLOR_TYPE_GRAY;
    for (int x = 0; x < 256; ++x)
        row.samples.push_back(uint16_t(x));
    DecodedImage d;
    ASSERT_TRUE(decode(encodePNG(row), d));
    EXPECT_EQ(d.width, 256);
    EXPECT_EQ(d.height, 1);
    EXPECT_EQ(d.pixels[255], 255);

    // Thirty-two stacked 4 x 4 slices: slice 0 is the bottom of the picture.
    PNGImage stack;
    stack.width = 4;
    stack.height = 128;
    stack.colourType = PNG_COLOR_TYPE_GRAY;
    // The top four rows hold 31 and the bottom four hold 0, so in the bottom-first block each
    // slice holds its own number.
    for (int y = 0; y < 128; ++y)
        stack.samples.insert(stack.samples.end(), 4, uint16_t(31 - y / 4));
    ASSERT_TRUE(decode(encodePNG(stack), d));
    EXPECT_EQ(d.sliceCount(4), 32);
    // Only whole slices count: 128 / 5 gives 25 and leaves 3 rows over. Heights that are zero,
    // negative or above the picture's give 0 slices.
    EXPECT_EQ(d.sliceCount(5), 25);
    EXPECT_EQ(d.sliceCount(0), 0);
    EXPECT_EQ(d.sliceCount(-4), 0);
    EXPECT_EQ(d.sliceCount(129), 0);
    // A slice is 4 * 4 pixels of one channel, 16 bytes, so this reads its first pixel.
    for (int slice = 0; slice < 32; ++slice)
        EXPECT_EQ(d.pixels[size_t(slice) * 16], slice) << slice;
}

TEST(PNGDecoder, StreamAndMemoryGiveTheSamePixels)
{
    const std::vector<uint8_t> bytes = encodePNG(palette(4));
    DecodedImage fromMemory, fromStream;
    ASSERT_TRUE(decode(bytes, fromMemory));
    // The string carries the file's zero bytes too, because it is built from a range and not from
    // a C string.
    std::istringstream stream(ImageFixtures::toString(bytes));
    ASSERT_TRUE(PNGDecoder::decode(stream, false, fromStream));
    EXPECT_EQ(fromStream.pixels, fromMemory.pixels);
    EXPECT_EQ(fromStream.channels, 3);
}

TEST(PNGDecoder, EveryTruncationIsRefused)
{
    // Interlacing spreads the picture over several passes, so a cut can also fall between them.
    const std::vector<uint8_t> bytes = encodePNG(image(PNG_COLOR_TYPE_RGB_ALPHA, 8, std::vector<uint16_t>(16, 99), true));
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
        LogCapture log;
        DecodedImage d;
        EXPECT_FALSE(decode(prefix, d)) << size;
        // Checked before the stream decode below, whose own log output would otherwise be counted
        // here.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Error while loading PNG image"}) << size;
        EXPECT_TRUE(d.pixels.empty());

        std::istringstream stream(ImageFixtures::toString(prefix));
        EXPECT_FALSE(PNGDecoder::decode(stream, false, d)) << size;
    }
}

TEST(PNGDecoder, DamagedFilesAreRefused)
{
    const std::vector<uint8_t> good = encodePNG(image(PNG_COLOR_TYPE_RGB, 8, std::vector<uint16_t>(12, 7)));
    struct Case
    {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // Offsets: signature 0-7, IHDR length 8, type 12, width 16, height 20, depth 24, colour 25, CRC 29.
    const Case cases[] = {
        {"signature", 1, 'Q'},      {"IHDR CRC", 29, 0},          {"bit depth 3", 24, 3},
        {"colour type 5", 25, 5},   {"width zero", 19, 0},        {"IDAT data", 41, 0xFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        // The value is XORed into the byte, so a non-zero one is sure to change it; 0 asks for all
        // eight bits to be flipped.
        bytes[c.offset] ^= c.value ? c.value : 0xFF;
        // The width is a 4-byte number, so all its bytes are cleared to make it zero.
        if (c.offset == 19)
            bytes[16] = bytes[17] = bytes[18] = bytes[19] = 0;
        LogCapture log;
        DecodedImage d;
        EXPECT_FALSE(decode(bytes, d)) << c.what;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Error while loading PNG image"}) << c.what;
    }
}

TEST(PNGDecoder, HugeDimensionsAreRefusedBeforeAllocating)
{
    struct Case
    {
        int width, height;
        std::string line;
    };
    // A side of 20000 is refused with the general line. Sides of 16384 get past that check, and it
    // is their product, 268435456 pixels, that draws the line naming the size.
    const Case cases[] = {
        {20000, 1, "Error while loading PNG image"},
        {1, 20000, "Error while loading PNG image"},
        {16384, 16384, "PNG image too large (16384x16384)"},
    };
    for (const Case& c : cases) {
        // A real header with a tiny image: the decoder must refuse before reading rows.
        PNGImage small = image(PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4});
        std::vector<uint8_t> bytes = encodePNG(small);
        // PNG numbers are stored high byte first: 20000 is written as 00 00 4E 20.
        auto putBig = [&](size_t offset, uint32_t v) {
            bytes[offset] = uint8_t(v >> 24);
            bytes[offset + 1] = uint8_t(v >> 16);
            bytes[offset + 2] = uint8_t(v >> 8);
            bytes[offset + 3] = uint8_t(v);
        };
        putBig(16, uint32_t(c.width));
        putBig(20, uint32_t(c.height));
        // The header's checksum covers its 4-byte type and 13 data bytes, 17 in all from offset
        // 12. It must be computed after both sizes are patched, or the file would be refused for a
        // wrong checksum and the size limits would go untested.
        putBig(29, uint32_t(crc32(crc32(0, nullptr, 0), bytes.data() + 12, 17)));
        LogCapture log;
        DecodedImage d;
        EXPECT_FALSE(decode(bytes, d)) << c.width << "x" << c.height;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.width << "x" << c.height;
    }
}
