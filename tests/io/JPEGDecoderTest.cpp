#include "ImageFixtures.h"
#include "io/JPEGDecoder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using ImageFixtures::encodeJPEG;

namespace
{
// 16 x 16, the top eight rows one colour and the bottom eight another: whole 8 x 8
// blocks, so the lossy coding keeps each half close to its colour.
std::vector<uint8_t> halves(int channels, const std::vector<uint8_t>& top, const std::vector<uint8_t>& bottom)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.insert(pixels.end(), (y < 8 ? top : bottom).begin(), (y < 8 ? top : bottom).begin() + channels);
    return pixels;
}

bool decode(const std::vector<uint8_t>& bytes, DecodedImage& image)
{
    return JPEGDecoder::decode(bytes.data(), bytes.size(), image);
}

void expectNear(const DecodedImage& image, int x, int y, const std::vector<uint8_t>& expected, const char* what)
{
    const uint8_t* pixel = image.pixels.data() + (size_t(y) * image.width + x) * image.channels;
    for (int c = 0; c < image.channels; ++c)
        EXPECT_NEAR(pixel[c], expected[c], 6) << what << ": pixel (" << x << ", " << y << ") channel " << c;
}

size_t findMarker(const std::vector<uint8_t>& bytes, uint8_t marker)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == marker)
            return i;
    }
    ADD_FAILURE() << "marker not found";
    return 0;
}
} // namespace

TEST(JPEGDecoder, ColourAndGreyDecodeBottomRowFirst)
{
    struct Case
    {
        const char* what;
        int channels;
        bool progressive;
        std::vector<uint8_t> top, bottom;
    };
    const Case cases[] = {
        {"colour", 3, false, {230, 20, 20}, {20, 30, 220}},
        {"colour progressive", 3, true, {230, 20, 20}, {20, 30, 220}},
        {"grey", 1, false, {200}, {50}},
        {"grey progressive", 1, true, {200}, {50}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = encodeJPEG(halves(c.channels, c.top, c.bottom), 16, 16, c.channels, c.progressive, 100);
        DecodedImage d;
        ASSERT_TRUE(decode(bytes, d)) << c.what;
        EXPECT_EQ(d.width, 16);
        EXPECT_EQ(d.height, 16);
        EXPECT_EQ(d.channels, c.channels) << c.what;
        ASSERT_EQ(d.pixels.size(), 16u * 16u * c.channels);
        // Row 0 of the block is the picture's bottom row. Rows near the middle blend
        // through the halved chroma, so the probes stay clear of it.
        expectNear(d, 3, 0, c.bottom, c.what);
        expectNear(d, 12, 4, c.bottom, c.what);
        expectNear(d, 3, 11, c.top, c.what);
        expectNear(d, 12, 15, c.top, c.what);
    }
    EXPECT_EQ(log.text(), "");
}

TEST(JPEGDecoder, EveryTruncationIsRefusedWithoutEndingTheProcess)
{
    const std::vector<uint8_t> bytes = encodeJPEG(halves(3, {1, 2, 3}, {200, 100, 50}), 16, 16, 3);
    LogCapture log;
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
        DecodedImage d;
        EXPECT_FALSE(decode(prefix, d)) << size;
        EXPECT_TRUE(d.pixels.empty());
    }
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(lines.size(), bytes.size());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error while loading JPEG image"), long(bytes.size()));
}

TEST(JPEGDecoder, CorruptFilesAreRefusedWithOneLine)
{
    const std::vector<uint8_t> good = encodeJPEG(halves(3, {1, 2, 3}, {200, 100, 50}), 16, 16, 3);
    const size_t sof = findMarker(good, 0xC0);
    const size_t sos = findMarker(good, 0xDA);
    struct Case
    {
        const char* what;
        std::vector<std::pair<size_t, uint8_t>> patches;
        std::string line;
    };
    const Case cases[] = {
        {"not a JPEG", {{0, 0x00}}, "Error while loading JPEG image"},
        {"zero height", {{sof + 5, 0}, {sof + 6, 0}}, "Error while loading JPEG image"},
        {"12-bit precision", {{sof + 4, 12}}, "Error while loading JPEG image"},
        {"no components", {{sof + 9, 0}}, "Error while loading JPEG image"},
        {"marker inside the scan", {{sos + 20, 0xFF}, {sos + 21, 0xD4}}, "Error while loading JPEG image"},
        {"Huffman table index 9", {{sos + 6, 0x99}}, "Error while loading JPEG image"},
        {"20000 x 20000", {{sof + 5, 0x4E}, {sof + 6, 0x20}, {sof + 7, 0x4E}, {sof + 8, 0x20}}, "JPEG image too large (20000x20000)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        for (auto [offset, value] : c.patches)
            bytes[offset] = value;
        LogCapture log;
        DecodedImage d;
        EXPECT_FALSE(decode(bytes, d)) << c.what;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(JPEGDecoder, EmptyInputIsRefused)
{
    LogCapture log;
    DecodedImage d;
    EXPECT_FALSE(JPEGDecoder::decode(nullptr, 0, d));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Error while loading JPEG image"});
}
