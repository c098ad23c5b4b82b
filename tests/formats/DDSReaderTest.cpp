/*
 * Runs DDSReader over files built in memory and compares the decoded image, or the refusal and its
 * log lines, with hand-worked values. Most tests make an image with DDSFixtures, turn it into
 * bytes with DDSWriter, patch header fields at fixed offsets and read the result back. Accepted
 * files must give the same blocks as the source image or its plain twin; refused ones must log the
 * exact expected text. LogCapture objects collect the log while they are in scope, so each is
 * created before the read it watches. The sizes rest on a 128-byte header, 20 further bytes for
 * the extended header, and 4x4 blocks of 8 bytes (DXT1) or 16 (DXT3, DXT5).
 */
#include "DDSFixtures.h"
#include "formats/DDSReader.h"
#include "formats/DDSWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <squish.h>

using namespace DDSFormat;

namespace
{
// Temporaries such as the result of DDSWriter::write can be passed straight in: the reference
// keeps them alive until the read has returned.
bool readBytes(const std::vector<uint8_t>& bytes, DDSImage& image)
{
    return DDSReader::read(bytes.data(), bytes.size(), image);
}

// Overwrites sizeof(T) bytes in place and never grows the vector, so offset + sizeof(T) must lie
// within it. The bytes go in host order, which matches the file's little-endian fields only on a
// little-endian machine. Callers spell out T because a bare literal such as 0 would otherwise be
// deduced as int, leaving the field's width to the literal.
template <class T>
void put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
// Reads `bytes` expecting a refusal that logs exactly `lines` and leaves no pixels.
void expectRefused(const std::vector<uint8_t>& bytes, const std::vector<std::string>& lines, const std::string& what)
{
    // Created before the read so that it catches what the read logs. The comparison is of whole
    // vectors, so an additional line fails as surely as a wrong one.
    LogCapture log;
    DDSImage read;
    EXPECT_FALSE(readBytes(bytes, read)) << what;
    EXPECT_EQ(log.lines(), lines) << what;
    EXPECT_TRUE(read.data.empty()) << what;
}

} // namespace

TEST(DDSFormat, LevelSizesCountWholeBlocksAndNeverShrinkBelowOne)
{
    // 256 x 128 DXT1 with nine levels: the last three are 2x1, 1x1 and 1x1 (clamped), one block each.
    EXPECT_EQ(faceBytes(256, 128, 9, 8), 16384u + 4096 + 1024 + 256 + 64 + 16 + 8 + 8 + 8);
    // 5 texels need two blocks and 3 need one, so 2 * 1 blocks of 16 bytes make 32; a partly
    // filled block costs as much as a full one.
    EXPECT_EQ(levelBytes(5, 3, 0, 16), 2u * 1 * 16);
    // Level 30 lies far beyond the chain of a 1x1 image, yet still counts as one block: halving
    // stops at 1 and does not reach 0.
    EXPECT_EQ(levelBytes(1, 1, 30, 8), 8u);
    EXPECT_EQ(fullChainLevels(256, 256), 9);
    // The longer side sets the length: 256 takes eight halvings to reach 1, which makes nine
    // levels, while the shorter side waits at 1.
    EXPECT_EQ(fullChainLevels(256, 128), 9);
    EXPECT_EQ(fullChainLevels(1, 1), 1);
    // Halving rounds down: 5x3, 2x1, 1x1.
    EXPECT_EQ(fullChainLevels(5, 3), 3);
}

TEST(DDSReader, DXT5TwoDimensionalRoundTripsWithItsMipChain)
{
    // Spans the write and the read, since the last check wants the whole round trip to be silent.
    LogCapture log;
    const DDSImage written = DDSFixtures::make(Compression::DXT5, 16, 8, 5, 0);
    // 16x8 is 4 x 2 blocks and 8x4 is 2 x 1; 4x2, 2x1 and 1x1 take one block each. That is 13
    // blocks, or 208 bytes.
    ASSERT_EQ(written.data.size(), size_t(8 * 16 + 2 * 16 + 16 + 16 + 16));
    const std::vector<uint8_t> bytes = DDSWriter::write(written);
    // The magic takes 4 bytes and the header 124, so the blocks start at byte 128 and the
    // four-character code lies at byte 84.
    ASSERT_EQ(bytes.size(), 128 + written.data.size());
    EXPECT_EQ(std::memcmp(bytes.data(), "DDS ", 4), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + 84, "DXT5", 4), 0);

    DDSImage read;
    ASSERT_TRUE(readBytes(bytes, read));
    EXPECT_EQ(read.compression, Compression::DXT5);
    EXPECT_EQ(read.width, 16u);
    EXPECT_EQ(read.height, 8u);
    EXPECT_EQ(read.levels, 5);
    EXPECT_FALSE(read.isCube());
    EXPECT_EQ(read.data, written.data);

    // The smallest level decodes to its own colour: the blocks were taken in order.
    uint8_t rgba[16 * 4];
    // The 1x1 level is the last 16-byte block. Decompress still writes a full 4x4 block, hence the
    // 64-byte buffer, though only its first texel is checked.
    squish::Decompress(rgba, read.data.data() + read.data.size() - 16, squish::kDxt5);
    const auto colour = DDSFixtures::levelColour(0, 4);
    // DXT stores its colour endpoints with 5, 6 and 5 bits, so a decoded channel can differ a
    // little from the colour that went in.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(rgba[c], colour[c], 4) << c;
    EXPECT_EQ(log.text(), "");
}

TEST(DDSReader, DXT1CubeKeepsItsFacesInFileOrder)
{
    const DDSImage written = DDSFixtures::make(Compression::DXT1, 8, 8, 4, 0x3F);
    const std::vector<uint8_t> bytes = DDSWriter::write(written);
    uint32_t caps2;
    std::memcpy(&caps2, bytes.data() + 112, 4);
    // 0x0200 marks a cube map and the six bits from 0x0400 to 0x8000 name its faces: 0x0200 +
    // 0xFC00 = 0xFE00.
    EXPECT_EQ(caps2, 0xFE00u);

    DDSImage read;
    ASSERT_TRUE(readBytes(bytes, read));
    EXPECT_EQ(read.compression, Compression::DXT1);
    EXPECT_EQ(read.faceMask, 0x3Fu);
    EXPECT_EQ(read.faceCount(), 6);
    EXPECT_EQ(read.levels, 4);
    // 32 bytes for 8x8 and 8 for each of 4x4, 2x2 and 1x1 make 56 per face. A face is stored with
    // its whole mip chain before the next face begins, so face f starts at f * 56.
    const size_t face = faceBytes(8, 8, 4, 8);
    ASSERT_EQ(read.data.size(), 6 * face);
    for (int f = 0; f < 6; ++f) {
        uint8_t rgba[16 * 4];
        squish::Decompress(rgba, read.data.data() + f * face, squish::kDxt1);
        const auto colour = DDSFixtures::levelColour(f, 0);
        // Only red, green and blue are compared here; alpha is left out.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgba[c], colour[c], 4) << "face " << f << " channel " << c;
    }
}

TEST(DDSReader, CubeWithSomeFacesReadsOnlyThose)
{
    // +X and -Z only: bits 0 and 5.
    const DDSImage written = DDSFixtures::make(Compression::DXT3, 4, 4, 3, 0x21);
    DDSImage read;
    ASSERT_TRUE(readBytes(DDSWriter::write(written), read));
    EXPECT_EQ(read.faceMask, 0x21u);
    // Faces that are absent take no room: two faces of 16 + 16 + 16 bytes make 96, not the 288 of
    // a full cube.
    EXPECT_EQ(read.data.size(), 2 * faceBytes(4, 4, 3, 16));
}

TEST(DDSReader, ZeroSizesAndMipCountsCountAsOne)
{
    // A 1x1 image of one level is the one shape that zeros can stand for without changing the
    // data: width, height and level count all read as 1, so the single 8-byte block still fits.
    DDSImage written = DDSFixtures::make(Compression::DXT1, 1, 1, 1, 0);
    std::vector<uint8_t> bytes = DDSWriter::write(written);
    put<uint32_t>(bytes, 12, 0); // height
    put<uint32_t>(bytes, 16, 0); // width
    put<uint32_t>(bytes, 20, 0); // linear size: computed
    put<uint32_t>(bytes, 28, 0); // mip-map count
    DDSImage read;
    ASSERT_TRUE(readBytes(bytes, read));
    EXPECT_EQ(read.width, 1u);
    EXPECT_EQ(read.height, 1u);
    EXPECT_EQ(read.levels, 1);
    EXPECT_EQ(read.data.size(), 8u);
}

TEST(DDSReader, HeadersThatDoNotFitAreRefused)
{
    using Patch = std::function<void(std::vector<uint8_t>&)>;
    struct Case
    {
        const char* what;
        Patch patch;
        std::string line;
    };
    // Each patch breaks the valid 16x16 DXT1 file below, whose levels take 128 + 32 + 8 + 8 + 8 =
    // 184 bytes. Width 32 raises that to 256 + 64 + 16 + 8 + 8 = 352, and six faces to 6 * 184 =
    // 1104. The width 32 and non-square cases also zero the linear size, which means "computed",
    // because the stored 128 would no longer match the first level. Values near 2^32 show that the
    // fields are compared and printed as unsigned numbers.
    const Case cases[] = {
        {"magic", [](auto& b) { b[3] = 'X'; }, "Invalid DDS header."},
        {"header size 123", [](auto& b) { put<uint32_t>(b, 4, 123); }, "Invalid DDS header."},
        {"volume", [](auto& b) { put<uint32_t>(b, 24, 4); }, "Unsupported DDS volume texture (depth 4)"},
        {"width 65536", [](auto& b) { put<uint32_t>(b, 16, 65536); }, "DDS image too large (65536x16)"},
        {"width 2^32 - 1", [](auto& b) { put<uint32_t>(b, 16, 0xFFFFFFFF); }, "DDS image too large (4294967295x16)"},
        {"mip count past the chain", [](auto& b) { put<uint32_t>(b, 28, 6); },
         "DDS mip-map count 6 exceeds the 5 levels of a 16x16 image"},
        {"mip count 2^32 - 1", [](auto& b) { put<uint32_t>(b, 28, 0xFFFFFFFF); },
         "DDS mip-map count 4294967295 exceeds the 5 levels of a 16x16 image"},
        {"linear size too large", [](auto& b) { put<uint32_t>(b, 20, 1u << 30); },
         "DDS linear size 1073741824 does not match its 16x16 first level (128 bytes)"},
        {"linear size too small", [](auto& b) { put<uint32_t>(b, 20, 64); },
         "DDS linear size 64 does not match its 16x16 first level (128 bytes)"},
        {"larger than the data", [](auto& b) { put<uint32_t>(b, 16, 32); put<uint32_t>(b, 20, 0); },
         "DDS file is truncated: its header promises 352 bytes of pixel data, only 184 present"},
        {"cube flag without faces", [](auto& b) { put<uint32_t>(b, 112, CAPS2_CUBEMAP); }, "DDS cube map without faces"},
        {"cube with more faces than data", [](auto& b) { put<uint32_t>(b, 112, 0xFE00); },
         "DDS file is truncated: its header promises 1104 bytes of pixel data, only 184 present"},
        {"cube not square", [](auto& b) { put<uint32_t>(b, 112, 0x0600); put<uint32_t>(b, 12, 8); put<uint32_t>(b, 20, 0); },
         "DDS cube map faces must be square (16x8)"},
    };
    const std::vector<uint8_t> good = DDSWriter::write(DDSFixtures::make(Compression::DXT1, 16, 16, 5, 0));
    for (const Case& c : cases) {
        // Patched on a copy, so that no case inherits the damage of the one before it.
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        expectRefused(bytes, {c.line}, c.what);
    }
}

TEST(DDSReader, LegacyFormatsAreRefusedNamingWhatTheFileHolds)
{
    // The header's fields as bytes 84 (code), 80 (flags), 88 (bits), 92 to 107 (masks).
    auto pixelFormat = [](uint32_t flags, uint32_t bits, std::array<uint32_t, 4> masks) {
        return [=](std::vector<uint8_t>& b) {
            put<uint32_t>(b, 84, 0);
            put<uint32_t>(b, 80, flags);
            put<uint32_t>(b, 88, bits);
            for (int i = 0; i < 4; ++i)
                put<uint32_t>(b, 92 + 4 * i, masks[i]);
        };
    };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> patch;
        std::string found;
    };
    // The expected texts show how the reader names a format. A printable code is quoted, while 113
    // in the same field is reported as a number. The alpha flag alone is not enough for "RGBA":
    // with flags RGB and ALPHAPIXELS but an alpha mask of 0, the name stays "RGB". DXT2 differs
    // from the valid DXT1 only in byte 87, the last character of the code.
    const Case cases[] = {
        {"DXT2", [](auto& b) { b[87] = '2'; }, "four-character code \"DXT2\""},
        {"BC5 by its older code", [](auto& b) { std::memcpy(b.data() + 84, "ATI2", 4); }, "four-character code \"ATI2\""},
        {"a format number", [](auto& b) { put<uint32_t>(b, 84, 113); }, "format number 113 in place of a four-character code"},
        {"24-bit RGB", pixelFormat(PIXEL_FORMAT_RGB, 24, {0xFF0000, 0xFF00, 0xFF, 0}),
         "uncompressed RGB 24-bit (masks R 0x00FF0000 G 0x0000FF00 B 0x000000FF A 0x00000000)"},
        {"alpha flag without an alpha mask", pixelFormat(PIXEL_FORMAT_RGB | PIXEL_FORMAT_ALPHAPIXELS, 32, {0xFF, 0xFF00, 0xFF0000, 0}),
         "uncompressed RGB 32-bit (masks R 0x000000FF G 0x0000FF00 B 0x00FF0000 A 0x00000000)"},
        {"16-bit RGBA", pixelFormat(PIXEL_FORMAT_RGB | PIXEL_FORMAT_ALPHAPIXELS, 16, {0x0F00, 0xF0, 0x0F, 0xF000}),
         "uncompressed RGBA 16-bit (masks R 0x00000F00 G 0x000000F0 B 0x0000000F A 0x0000F000)"},
        {"luminance", pixelFormat(PIXEL_FORMAT_LUMINANCE, 8, {0xFF, 0, 0, 0}),
         "uncompressed luminance 8-bit (masks R 0x000000FF G 0x00000000 B 0x00000000 A 0x00000000)"},
        {"luminance with alpha", pixelFormat(PIXEL_FORMAT_LUMINANCE | PIXEL_FORMAT_ALPHAPIXELS, 16, {0xFF, 0, 0, 0xFF00}),
         "uncompressed luminance-alpha 16-bit (masks R 0x000000FF G 0x00000000 B 0x00000000 A 0x0000FF00)"},
        {"alpha only", pixelFormat(PIXEL_FORMAT_ALPHA, 8, {0, 0, 0, 0xFF}),
         "uncompressed alpha-only 8-bit (masks R 0x00000000 G 0x00000000 B 0x00000000 A 0x000000FF)"},
        {"nothing named", pixelFormat(0, 0, {}), "no four-character code and no pixel format it names (flags 0x0)"},
    };
    const std::vector<uint8_t> good = DDSWriter::write(DDSFixtures::make(Compression::DXT1, 16, 16, 5, 0));
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        LogCapture log;
        DDSImage read;
        EXPECT_FALSE(readBytes(bytes, read)) << c.what;
        // A refused format logs two lines in this order: the fixed one that lists what is
        // accepted, then the one that describes what was found.
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Unsupported DDS format (the four-character code must be DXT1, DXT3 or DXT5).",
                                                         "DDS pixel format found: " + c.found}))
            << c.what;
    }

    // A whole uncompressed file as common tools write it.
    LogCapture log;
    // This file is not derived from a DXT one, so its other header fields also differ from those
    // of a block-compressed file. The format must still be the reason given.
    DDSImage read;
    EXPECT_FALSE(readBytes(DDSFixtures::uncompressedBGRA(16, 8), read));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "DDS pixel format found: uncompressed RGBA 32-bit (masks R 0x00FF0000 G 0x0000FF00 "
                              "B 0x000000FF A 0xFF000000)");
}

TEST(DDSReader, EveryTruncationIsRefused)
{
    // Six faces of 56 bytes after the 128-byte header: 464 bytes, so 464 prefixes from empty to
    // one byte short.
    const std::vector<uint8_t> bytes = DDSWriter::write(DDSFixtures::make(Compression::DXT1, 8, 8, 4, 0x3F));
    LogCapture log;
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A vector of its own, not a shorter size over the same buffer: the missing bytes are then
        // really absent and a read past the end does not quietly find them.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
        DDSImage read;
        EXPECT_FALSE(readBytes(prefix, read)) << size;
    }
    const std::vector<std::string> lines = log.lines();
    // One line per prefix is what lets lines[size] stand for the prefix of that size; without this
    // check the loop below could index past the end or compare shifted lines.
    ASSERT_EQ(lines.size(), bytes.size());
    for (size_t size = 0; size < bytes.size(); ++size) {
        // The boundary is exact: 127 bytes are no header, while 128 are a full header with 0 bytes
        // of data. A prefix of 200 bytes reports 72 present.
        const std::string expected = size < 128 ? "Invalid DDS header."
                                                : "DDS file is truncated: its header promises 336 bytes of pixel data, only " +
                                                      std::to_string(size - 128) + " present";
        EXPECT_EQ(lines[size], expected) << size;
    }
}

TEST(DDSReader, ExtendedHeaderBlocksReadAsTheirPlainTwins)
{
    struct Case
    {
        uint32_t dxgiFormat;
        Compression compression;
    };
    // Plain and sRGB numbers give the same Compression, so the distinction is not visible in the
    // image that is read.
    const Case cases[] = {
        {71, Compression::DXT1}, {72, Compression::DXT1}, // BC1 plain and sRGB
        {74, Compression::DXT3}, {75, Compression::DXT3}, // BC2
        {77, Compression::DXT5}, {78, Compression::DXT5}, // BC3
    };
    LogCapture log;
    for (const Case& c : cases) {
        const std::vector<uint8_t> plain = DDSWriter::write(DDSFixtures::make(c.compression, 16, 8, 5, 0));
        ExtendedHeader extended;
        extended.dxgiFormat = c.dxgiFormat;
        DDSImage twin, read;
        ASSERT_TRUE(readBytes(plain, twin));
        // The blocks now begin at byte 148 instead of 128. Equal data proves that the reader steps
        // over exactly those 20 bytes, since a shift would change the blocks or run short at the
        // end.
        ASSERT_TRUE(readBytes(DDSFixtures::withExtendedHeader(plain, extended), read)) << c.dxgiFormat;
        EXPECT_EQ(read.compression, c.compression) << c.dxgiFormat;
        EXPECT_EQ(read.width, 16u);
        EXPECT_EQ(read.height, 8u);
        EXPECT_EQ(read.levels, 5);
        EXPECT_EQ(read.faceMask, 0u);
        EXPECT_TRUE(read.data == twin.data) << c.dxgiFormat;
    }
    // The smallest level is still the libsquish block of its own colour.
    const std::vector<uint8_t> plain = DDSWriter::write(DDSFixtures::make(Compression::DXT1, 16, 8, 5, 0));
    ExtendedHeader bc1;
    bc1.dxgiFormat = 71;
    DDSImage read;
    ASSERT_TRUE(readBytes(DDSFixtures::withExtendedHeader(plain, bc1), read));
    uint8_t rgba[16 * 4];
    // The 1x1 level is the last block, and DXT1 blocks take 8 bytes, not the 16 of DXT5.
    squish::Decompress(rgba, read.data.data() + read.data.size() - 8, squish::kDxt1);
    const std::array<uint8_t, 4> expected = DDSFixtures::levelColour(0, 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(rgba[c], expected[c], 8) << "channel " << c;
    EXPECT_EQ(log.text(), "");
}

TEST(DDSReader, ExtendedCubeHoldsAllSixFacesWhateverItsFaceFlags)
{
    const std::vector<uint8_t> plain = DDSWriter::write(DDSFixtures::make(Compression::DXT5, 8, 8, 4, 0x3F));
    ExtendedHeader extended;
    extended.dxgiFormat = 77;
    extended.miscFlag = MISC_TEXTURECUBE;
    std::vector<uint8_t> bytes = DDSFixtures::withExtendedHeader(plain, extended);
    // Clears the cube flag and face bits of the plain header, leaving miscFlag as the one sign of
    // a cube. The expected mask 0x3F therefore comes from the extended header, where a cube means
    // all six faces.
    put<uint32_t>(bytes, 112, 0);
    DDSImage twin, read;
    ASSERT_TRUE(readBytes(plain, twin));
    ASSERT_TRUE(readBytes(bytes, read));
    EXPECT_EQ(read.faceMask, 0x3Fu);
    EXPECT_EQ(read.levels, 4);
    EXPECT_TRUE(read.data == twin.data);
}

TEST(DDSReader, ExtendedHeaderOfUnknownDimensionReadsAsTwoDimensionalOrCube)
{
    // Tools that leave the dimension unset (0) often leave the array size 0 as well.
    struct Case
    {
        const char* what;
        Compression compression;
        uint32_t faceMask;
        ExtendedHeader extended;
    };
    // The initialisers run: format, dimension, misc flag, array size, and a last field left at 0.
    // Dimension 0 is accepted with an array size of 0 or 1.
    const Case cases[] = {
        {"BC1, no layers", Compression::DXT1, 0, {71, 0, 0, 0, 0}},
        {"BC1, one layer", Compression::DXT1, 0, {71, 0, 0, 1, 0}},
        {"BC3 sRGB cube, no layers", Compression::DXT5, 0x3F, {78, 0, MISC_TEXTURECUBE, 0, 0}},
    };
    LogCapture log;
    for (const Case& c : cases) {
        // Cube faces must be square, so the cube is 8x8 and the flat images are 16x8. Four levels
        // are the full chain of 8x8 but one short of the five of 16x8, so an incomplete chain is
        // read too.
        const uint32_t side = c.faceMask ? 8 : 16;
        const std::vector<uint8_t> plain = DDSWriter::write(DDSFixtures::make(c.compression, side, 8, 4, c.faceMask));
        DDSImage twin, read;
        ASSERT_TRUE(readBytes(plain, twin));
        ASSERT_TRUE(readBytes(DDSFixtures::withExtendedHeader(plain, c.extended), read)) << c.what;
        EXPECT_EQ(read.compression, c.compression) << c.what;
        EXPECT_EQ(read.width, side) << c.what;
        EXPECT_EQ(read.height, 8u) << c.what;
        EXPECT_EQ(read.levels, 4) << c.what;
        EXPECT_EQ(read.faceMask, c.faceMask) << c.what;
        EXPECT_TRUE(read.data == twin.data) << c.what;
    }
    EXPECT_EQ(log.text(), "");
}

TEST(DDSReader, ExtendedHeadersOfOtherFormatsAreRefusedNamingThem)
{
    struct Case
    {
        const char* what;
        ExtendedHeader extended;
        std::string line;
        // Last and defaulted, so that only the volume case at the end has to give it.
        uint32_t depth = 0;
    };
    const std::string readable = ": BC1, BC2 and BC3, plain or sRGB, are read";
    auto only = [](const std::string& dimension) {
        return "Unsupported DDS resource dimension " + dimension + ": only 2D textures and cube maps are read";
    };
    // Where two things are wrong, the text shows which check speaks first: the cube array also has
    // a 16x8 image, yet the array is reported and not the shape. The last case has the same
    // extended header that is accepted for BC1 with no layers, so depth 4 alone causes its
    // refusal.
    const Case cases[] = {
        {"BC7", {98, 3, 0, 1, 0}, "Unsupported DDS format BC7_UNORM (DXGI 98)" + readable},
        {"BC1 typeless", {70, 3, 0, 1, 0}, "Unsupported DDS format BC1_TYPELESS (DXGI 70)" + readable},
        {"BC4", {80, 3, 0, 1, 0}, "Unsupported DDS format BC4_UNORM (DXGI 80)" + readable},
        {"8-bit RGBA", {28, 3, 0, 1, 0}, "Unsupported DDS format R8G8B8A8_UNORM (DXGI 28)" + readable},
        {"unnamed format", {200, 3, 0, 1, 0}, "Unsupported DDS format DXGI 200" + readable},
        {"no format", {0, 3, 0, 1, 0}, "Unsupported DDS format DXGI 0" + readable},
        {"volume", {71, 4, 0, 1, 0}, only("4 (volume texture)")},
        {"1D", {71, 2, 0, 1, 0}, only("2 (1D texture)")},
        {"buffer", {71, 1, 0, 1, 0}, only("1 (buffer)")},
        {"dimension 9", {71, 9, 0, 1, 0}, only("9 (not a known dimension)")},
        {"array", {71, 3, 0, 6, 0}, "Unsupported DDS texture array (6 layers)"},
        {"array of unknown dimension", {71, 0, 0, 6, 0}, "Unsupported DDS texture array (6 layers)"},
        {"cube array", {71, 0, MISC_TEXTURECUBE, 2, 0}, "Unsupported DDS cube map array (2 cubes)"},
        // A header that names 2D and no layers contradicts itself; only an unset one is let off.
        {"2D of no layers", {71, 3, 0, 0, 0}, "Unsupported DDS texture array (0 layers)"},
        {"cube of a 16x8 image", {71, 3, MISC_TEXTURECUBE, 1, 0}, "DDS cube map faces must be square (16x8)"},
        {"volume of unknown dimension", {71, 0, 0, 0, 0}, "Unsupported DDS volume texture (depth 4)", 4},
    };
    const std::vector<uint8_t> plain = DDSWriter::write(DDSFixtures::make(Compression::DXT1, 16, 8, 5, 0));
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = DDSFixtures::withExtendedHeader(plain, c.extended);
        // Written for each case, so the others have an explicit depth of 0 and cannot be refused
        // as volumes by the plain header.
        put<uint32_t>(bytes, 24, c.depth);
        expectRefused(bytes, {c.line}, c.what);
    }
}

TEST(DDSReader, EveryTruncationOfAnExtendedFileIsRefused)
{
    ExtendedHeader extended;
    extended.dxgiFormat = 72;
    // 128 + 20 + 56 bytes, 204 in all: one 8x8 face of 32 + 8 + 8 + 8 after both headers.
    const std::vector<uint8_t> bytes =
        DDSFixtures::withExtendedHeader(DDSWriter::write(DDSFixtures::make(Compression::DXT1, 8, 8, 4, 0)), extended);
    LogCapture log;
    for (size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
        DDSImage read;
        EXPECT_FALSE(readBytes(prefix, read)) << size;
    }
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), bytes.size());
    for (size_t size = 0; size < bytes.size(); ++size) {
        // Three ranges, split where a header is complete. From 128 to 147 bytes the plain header
        // is whole and announces an extended one that is cut off; from 148 on only pixel data is
        // short, so 150 bytes report 2 present.
        const std::string expected = size < 128   ? "Invalid DDS header."
                                     : size < 148 ? "DDS file is truncated: it ends inside its extended header"
                                                  : "DDS file is truncated: its header promises 56 bytes of pixel data, only " +
                                                        std::to_string(size - 148) + " present";
        EXPECT_EQ(lines[size], expected) << size;
    }
}
