/*
 * Checks the JPEG decoder on files encoded in memory, some of them damaged afterwards byte by
 * byte. Pictures are two flat halves, so a few probed pixels show both the colours and the
 * bottom-first row order. The other tests sort flaws into those that must be refused and those
 * that must still give the undamaged file's pixels. A log capture around the decoding pins down
 * the exact lines written, and clean files must write none.
 */
#include "ImageFixtures.h"
#include "formats/JPEGDecoder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using ImageFixtures::encodeInkJPEG;
using ImageFixtures::encodeJPEG;
using ImageFixtures::InkStorage;

namespace
{
// 16 x 16, the top eight rows one colour and the bottom eight another: whole 8 x 8
// blocks, so the lossy coding keeps each half close to its colour.
std::vector<uint8_t> halves(int channels, const std::vector<uint8_t>& top, const std::vector<uint8_t>& bottom)
{
    std::vector<uint8_t> pixels;
    // Each colour must hold at least as many values as there are channels, since that many are
    // copied from its start.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.insert(pixels.end(), (y < 8 ? top : bottom).begin(), (y < 8 ? top : bottom).begin() + channels);
    return pixels;
}

bool decode(const std::vector<uint8_t>& bytes, DecodedImage& image, const char* source = nullptr)
{
    // With a source name the expected log lines carry it after the word "image"; without one they
    // go straight on to the colon.
    return JPEGDecoder::decode(bytes.data(), bytes.size(), image, source);
}

const std::string kRefused = "Error while loading JPEG image";

// Takes y from the start of the decoded block, so y = 0 is the bottom row of the picture. The
// tolerance of 6 absorbs the coding loss, and the expected colour needs one value per decoded
// channel.
void expectNear(const DecodedImage& image, int x, int y, const std::vector<uint8_t>& expected, const char* what)
{
    const uint8_t* pixel = image.pixels.data() + (size_t(y) * image.width + x) * image.channels;
    for (int c = 0; c < image.channels; ++c)
        EXPECT_NEAR(pixel[c], expected[c], 6) << what << ": pixel (" << x << ", " << y << ") channel " << c;
}

// Returns the offset of the 0xFF byte of the first match. This is a plain byte search and not a
// walk from segment to segment, so a matching pair inside an earlier payload would be taken. A
// missing marker fails the test but still returns 0, which lets the caller carry on.
size_t findMarker(const std::vector<uint8_t>& bytes, uint8_t marker)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == marker)
            return i;
    }
    ADD_FAILURE() << "marker not found";
    return 0;
}

// Takes the bytes by value, so the caller's file stays intact for the next case.
std::vector<uint8_t> inserted(std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& extra)
{
    bytes.insert(bytes.begin() + at, extra.begin(), extra.end());
    return bytes;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }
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
        // Quality 100 keeps the quantisation loss small enough for the narrow tolerance.
        const std::vector<uint8_t> bytes = encodeJPEG(halves(c.channels, c.top, c.bottom), 16, 16, c.channels, c.progressive, 100);
        DecodedImage d;
        ASSERT_TRUE(decode(bytes, d)) << c.what;
        EXPECT_EQ(d.width, 16);
        EXPECT_EQ(d.height, 16);
        EXPECT_EQ(d.channels, c.channels) << c.what;
        // Stops the test on a wrong size, because the probes below index straight into the pixels.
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
    // Covers each length from the empty file to one byte short of the whole.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
        DecodedImage d;
        EXPECT_FALSE(decode(prefix, d)) << size;
        EXPECT_TRUE(d.pixels.empty());
    }
    const std::vector<std::string> lines = log.lines();
    // One line per prefix means that lines[n] belongs to the prefix of n bytes, which the lookup
    // at the end of this test relies on.
    EXPECT_EQ(lines.size(), bytes.size());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return startsWith(line, kRefused + ": "); }),
              long(bytes.size()));
    // Cut inside the scan, libjpeg would fill the rest with grey; the line says so.
    EXPECT_EQ(lines[bytes.size() - 10], kRefused + ": Premature end of JPEG file");
}

TEST(JPEGDecoder, CorruptFilesAreRefusedWithOneLine)
{
    const std::vector<uint8_t> good = encodeJPEG(halves(3, {1, 2, 3}, {200, 100, 50}), 16, 16, 3);
    // Offsets from the frame marker: 2 bytes of marker and 2 of length, then precision at +4,
    // height at +5, width at +7 and the component count at +9, with the high byte first. 20000 is
    // therefore written as 0x4E 0x20.
    const size_t sof = findMarker(good, 0xC0);
    // In the scan header the component count is at +4 and the first component's table selectors at
    // +6. With three components the header ends at +13, so a patch at +20 falls in the coded data.
    const size_t sos = findMarker(good, 0xDA);
    struct Case
    {
        const char* what;
        // Offset and new value. Bytes are replaced and never inserted, so offsets found in the
        // good file stay valid for all patches of a case.
        std::vector<std::pair<size_t, uint8_t>> patches;
        std::string line;
    };
    const Case cases[] = {
        {"not a JPEG", {{0, 0x00}}, kRefused + ": Not a JPEG file: starts with 0x00 0xd8"},
        {"zero height", {{sof + 5, 0}, {sof + 6, 0}}, kRefused + ": Empty JPEG image (DNL not supported)"},
        {"12-bit precision", {{sof + 4, 12}}, kRefused + ": Unsupported JPEG data precision 12"},
        {"no components", {{sof + 9, 0}}, kRefused + ": Empty JPEG image (DNL not supported)"},
        // The scan stops short: its last blocks would be invented.
        {"marker inside the scan", {{sos + 20, 0xFF}, {sos + 21, 0xD4}},
         kRefused + ": Corrupt JPEG data: premature end of data segment"},
        {"Huffman table index 9", {{sos + 6, 0x99}}, kRefused + ": Huffman table 0x09 was not defined"},
        {"20000 x 20000", {{sof + 5, 0x4E}, {sof + 6, 0x20}, {sof + 7, 0x4E}, {sof + 8, 0x20}}, "JPEG image too large (20000x20000)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        for (auto [offset, value] : c.patches)
            bytes[offset] = value;
        LogCapture log;
        DecodedImage d;
        EXPECT_FALSE(decode(bytes, d)) << c.what;
        // Comparing the whole list also catches a second line for the same file.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(JPEGDecoder, EmptyInputIsRefused)
{
    LogCapture log;
    DecodedImage d;
    // Leaves out the source name, so the expected line has none.
    EXPECT_FALSE(JPEGDecoder::decode(nullptr, 0, d));
    EXPECT_EQ(log.lines(), std::vector<std::string>{kRefused + ": Empty input file"});
}

TEST(JPEGDecoder, HarmlessFlawsDecodeToThePlainFilesPixelsWithOneLine)
{
    const std::vector<uint8_t> plain = encodeJPEG(halves(3, {230, 20, 20}, {20, 30, 220}), 16, 16, 3);
    // Reference pixels from the undamaged file. Comparing with these instead of the input colours
    // allows an exact match, as both decodes share the same coding loss.
    DecodedImage twin;
    ASSERT_TRUE(decode(plain, twin));
    const size_t dqt = findMarker(plain, 0xDB);
    const size_t sos = findMarker(plain, 0xDA);
    // The last two bytes are the end marker.
    const size_t eoi = plain.size() - 2;
    const std::vector<uint8_t> stray = {0x00, 0x11, 0x22};
    // A metadata segment whose length covers only its name: the rest of its payload is stray.
    const std::vector<uint8_t> brokenExif = {0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
    std::vector<uint8_t> newJFIF = plain;
    newJFIF[11] = 3; // the JFIF header's major version, after SOI, APP0, its length and "JFIF\0"
    std::vector<uint8_t> successiveApproximation = plain;
    successiveApproximation[sos + 4 + 2 * 3 + 2] = 0x01; // Ah/Al, which a sequential scan ignores
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string line;
    };
    // The broken segment declares a length of 8, which counts its own 2 bytes and the 6 of the
    // name, and so leaves 8 stray bytes. In the two-place case the later offset is filled first,
    // which keeps the earlier one valid; the reported warning is still the one that comes first in
    // the file.
    const Case cases[] = {
        {"bytes before the quantisation tables", inserted(plain, dqt, stray),
         "JPEG image crate.jpg loaded past 1 harmless warning, the first: Corrupt JPEG data: 3 extraneous bytes before marker 0xdb"},
        {"bytes before the scan", inserted(plain, sos, stray),
         "JPEG image crate.jpg loaded past 1 harmless warning, the first: Corrupt JPEG data: 3 extraneous bytes before marker 0xda"},
        // libjpeg reads a few bytes past the end of a scan into its bit buffer and drops them unseen.
        {"bytes after the scan", inserted(plain, eoi, stray), ""},
        {"broken metadata segment", inserted(plain, dqt, brokenExif),
         "JPEG image crate.jpg loaded past 1 harmless warning, the first: Corrupt JPEG data: 8 extraneous bytes before marker 0xdb"},
        {"two places", inserted(inserted(plain, sos, stray), dqt, stray),
         "JPEG image crate.jpg loaded past 2 harmless warnings, the first: Corrupt JPEG data: 3 extraneous bytes before marker 0xdb"},
        {"newer JFIF revision", newJFIF,
         "JPEG image crate.jpg loaded past 1 harmless warning, the first: Warning: unknown JFIF revision number 3.01"},
        {"sequential scan with approximation bits", successiveApproximation,
         "JPEG image crate.jpg loaded past 1 harmless warning, the first: Invalid SOS parameters for sequential JPEG"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DecodedImage d;
        ASSERT_TRUE(decode(c.bytes, d, "crate.jpg")) << c.what << ": " << log.text();
        EXPECT_EQ(d.width, twin.width) << c.what;
        EXPECT_EQ(d.channels, twin.channels) << c.what;
        EXPECT_TRUE(d.pixels == twin.pixels) << c.what;
        // An empty expected line stands for no log output at all, not for a blank line.
        EXPECT_EQ(log.lines(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(JPEGDecoder, FlawsThatLoseOrGuessPictureDataAreRefusedNamingTheFile)
{
    const std::vector<uint8_t> plain = encodeJPEG(halves(3, {230, 20, 20}, {20, 30, 220}), 16, 16, 3);
    std::vector<uint8_t> unknownTransform = encodeInkJPEG(std::vector<uint8_t>(16 * 16 * 4, 100), 16, 16, InkStorage::Adobe);
    unknownTransform[findMarker(unknownTransform, 0xEE) + 15] = 5; // after the marker, length, "Adobe" and three fields
    // Two channels make encodeJPEG store the components under an unknown colour space, so this
    // file is well formed and is refused for its meaning alone.
    std::vector<uint8_t> twoComponents(8 * 8 * 2, 128);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string line;
    };
    // A missing end marker is refused even though only the last two bytes are gone, unlike stray
    // bytes in front of that marker, which the harmless cases accept.
    const Case cases[] = {
        {"cut inside the scan", std::vector<uint8_t>(plain.begin(), plain.end() - 40),
         kRefused + " crate.jpg: Premature end of JPEG file"},
        {"end marker missing", std::vector<uint8_t>(plain.begin(), plain.end() - 2),
         kRefused + " crate.jpg: Premature end of JPEG file"},
        {"unknown colour transform", unknownTransform, kRefused + " crate.jpg: Unknown Adobe color transform code 5"},
        {"two components", encodeJPEG(twoComponents, 8, 8, 2),
         kRefused + " crate.jpg: colour space unknown to the decoder (2 components)"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DecodedImage d;
        EXPECT_FALSE(decode(c.bytes, d, "crate.jpg")) << c.what;
        EXPECT_TRUE(d.pixels.empty()) << c.what;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(JPEGDecoder, InkFilesDecodeToTheColoursOfTheirRGBTwin)
{
    // Top half: full magenta and yellow, red; bottom half: full cyan, some magenta and a fifth
    // of black, a dark blue.
    const std::vector<uint8_t> redInks = {0, 255, 255, 0}, blueInks = {255, 155, 0, 55};
    // Each colour follows from (255 - ink) * (255 - black) / 255. For the blue inks, green is (255
    // - 155) * (255 - 55) / 255 = 78 and blue is 255 * 200 / 255 = 200.
    const std::vector<uint8_t> red = {255, 0, 0}, blue = {0, 78, 200};
    const std::vector<uint8_t> inks = halves(4, redInks, blueInks);
    DecodedImage twin;
    ASSERT_TRUE(decode(encodeJPEG(halves(3, red, blue), 16, 16, 3, false, 100), twin));
    struct Case
    {
        const char* what;
        InkStorage storage;
    };
    // All three storages hold the same inks, so they must decode alike; a decoder that mixed up
    // the inversion would give clearly different colours.
    const Case cases[] = {
        {"Adobe CMYK", InkStorage::Adobe},
        {"Adobe YCCK", InkStorage::AdobeYCCK},
        {"plain CMYK", InkStorage::Plain},
    };
    LogCapture log;
    for (const Case& c : cases) {
        DecodedImage d;
        ASSERT_TRUE(decode(encodeInkJPEG(inks, 16, 16, c.storage), d)) << c.what;
        EXPECT_EQ(d.channels, 3) << c.what;
        ASSERT_EQ(d.pixels.size(), twin.pixels.size()) << c.what;
        // Rows 0 and 5 lie in the bottom half and rows 10 and 15 in the top half, clear of the
        // boundary between rows 7 and 8.
        for (int y : {0, 5, 10, 15})
            for (int x : {0, 7, 15}) {
                expectNear(d, x, y, y < 8 ? blue : red, c.what);
                // The second comparison allows 8 instead of 6 because both sides carry coding loss
                // here.
                const uint8_t* a = d.pixels.data() + (size_t(y) * 16 + x) * 3;
                const uint8_t* b = twin.pixels.data() + (size_t(y) * 16 + x) * 3;
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(a[ch], b[ch], 8) << c.what << " against the twin at (" << x << ", " << y << ")";
            }
    }
    EXPECT_EQ(log.text(), "");
}
