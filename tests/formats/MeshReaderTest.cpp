/*
 * Tests the mesh format by writing a small quad with MeshWriter, often patching bytes of the
 * result, and reading it back with MeshReader. A file is a mesh header followed by a vertex, an
 * index and a bin section, each with its own header. The tests compute the section offsets from
 * the mesh and overwrite single fields there. Valid files must come back equal, while damaged ones
 * must be refused with one exact log line.
 */
#include "formats/MeshReader.h"
#include "formats/MeshWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace MeshFormat;

bool operator==(const IndexBin& a, const IndexBin& b)
{
    // Compares raw bytes, so any padding in the struct would take part as well.
    return std::memcmp(&a, &b, sizeof(IndexBin)) == 0;
}

namespace
{
// A quad of four vertices as two triangles in one bin, every vertex byte distinct.
MeshData makeQuad(uint32_t flags, uint16_t indexSize)
{
    MeshData mesh;
    // The flags must be set before layout() is called, as the stride that sizes the vertex buffer
    // depends on them.
    mesh.attributeFlags = flags;
    mesh.vertexCount = 4;
    mesh.vertices.resize(size_t(mesh.layout().stride) * 4);
    // The values wrap at 256, but 7 is odd, so none repeats within 256 bytes. The widest layout
    // needs only 52 * 4 = 208.
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        mesh.vertices[i] = uint8_t(i * 7 + 1);
    const uint32_t indices[] = {0, 1, 2, 2, 1, 3};
    mesh.indexSize = indexSize;
    mesh.indexCount = 6;
    // Copies the first indexSize bytes of each 32-bit value, which on a little-endian machine are
    // the low ones: index 3 becomes 03 00 at size 2.
    for (uint32_t index : indices)
        mesh.indices.insert(mesh.indices.end(), reinterpret_cast<const uint8_t*>(&index),
                            reinterpret_cast<const uint8_t*>(&index) + indexSize);
    // The bin covers 6 indices from 0, uses vertices 0 to 3 and has primitive type 4.
    mesh.bins = {IndexBin{0, 0, 6, 0, 3, 4}};
    return mesh;
}

bool readBytes(const std::vector<uint8_t>& bytes, MeshData& mesh)
{
    return MeshReader::read(bytes.data(), bytes.size(), mesh);
}

// Byte offsets of the section headers in a file written from the mesh.
struct Offsets
{
    size_t vertex, index, bins;
};

Offsets offsetsOf(const MeshData& mesh)
{
    Offsets o;
    // The mesh header is 4 bytes of magic and a 2-byte version. The vertex header takes 14 bytes,
    // with flags at +6 and the count at +10; the index header takes 12, with the index size at +6
    // and the count at +8. For flags 0x0B and 2-byte indices this gives 6, 6 + 14 + 128 = 148 and
    // 148 + 12 + 12 = 172.
    o.vertex = 6;
    o.index = o.vertex + 14 + mesh.vertices.size();
    o.bins = o.index + 12 + mesh.indices.size();
    return o;
}

template <class T>
void put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    // memcpy allows unaligned offsets, such as a 32-bit field at 182, and writes in the machine's
    // byte order. The value must fit inside the existing bytes.
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
} // namespace

TEST(MeshFormat, LayoutPerFlagCombination)
{
    struct Case
    {
        uint32_t flags;
        int stride;
        std::vector<Attribute> attributes;
    };
    // Attributes follow a fixed order whatever the combination, packed without gaps. Each expected
    // entry gives the attribute, its byte offset and its component count. Flags 0x0B hold
    // position, normal and texture coordinates: 12 + 12 + 8 = 32 bytes. Colour takes 4 bytes for
    // its four components, where the others take 4 bytes per component.
    const Case cases[] = {
        {0x01, 12, {{VS_POSITION, 0, 3}}},
        {0x0B, 32, {{VS_POSITION, 0, 3}, {VS_NORMAL, 12, 3}, {VS_TEXCOORD, 24, 2}}},
        {0x05, 28, {{VS_POSITION, 0, 3}, {VS_TANGENT, 12, 4}}},
        {0x0F, 48, {{VS_POSITION, 0, 3}, {VS_NORMAL, 12, 3}, {VS_TANGENT, 24, 4}, {VS_TEXCOORD, 40, 2}}},
        {0x1F, 52, {{VS_POSITION, 0, 3}, {VS_NORMAL, 12, 3}, {VS_TANGENT, 24, 4},
                    {VS_TEXCOORD, 40, 2}, {VS_COLOR, 48, 4}}},
        {0x18, 12, {{VS_TEXCOORD, 0, 2}, {VS_COLOR, 8, 4}}},
        {0x12, 16, {{VS_NORMAL, 0, 3}, {VS_COLOR, 12, 4}}},
        {0x00, 0, {}},
    };
    for (const Case& c : cases) {
        const VertexLayout layout = layoutFromFlags(c.flags);
        EXPECT_EQ(layout.stride, c.stride) << "flags 0x" << std::hex << c.flags;
        EXPECT_EQ(layout.attributes, c.attributes) << "flags 0x" << std::hex << c.flags;
    }
}

TEST(MeshReader, RoundTripsEveryFlagCombinationAndIndexSize)
{
    LogCapture log;
    // Starts at 1 because flags without any attribute are refused.
    for (uint32_t flags = 1; flags < 32; ++flags) {
        for (uint16_t indexSize : {uint16_t(2), uint16_t(4)}) {
            const MeshData written = makeQuad(flags, indexSize);
            const std::vector<uint8_t> bytes = MeshWriter::write(written);
            // Mesh header, vertex header and data, index header and data, then a 10-byte bin
            // header and one 24-byte bin.
            EXPECT_EQ(bytes.size(), 6 + 14 + written.vertices.size() + 12 + 6u * indexSize + 10 + 24);
            MeshData read;
            ASSERT_TRUE(readBytes(bytes, read)) << "flags " << flags << ": " << log.text();
            EXPECT_EQ(read.attributeFlags, flags);
            EXPECT_EQ(read.vertexCount, 4u);
            EXPECT_EQ(read.vertices, written.vertices);
            EXPECT_EQ(read.indexSize, indexSize);
            EXPECT_EQ(read.indexCount, 6u);
            EXPECT_EQ(read.indices, written.indices);
            // Reads the last index as a number, so both index widths must give the same value.
            EXPECT_EQ(read.index(5), 3u);
            EXPECT_EQ(read.bins, written.bins);
        }
    }
    EXPECT_EQ(log.text(), "");
}

TEST(MeshReader, OnlyTheLowByteOfTheFlagsCounts)
{
    const MeshData mesh = makeQuad(0x0B, 2);
    std::vector<uint8_t> bytes = MeshWriter::write(mesh);
    // Sets the upper 16 bits as well; the reader must drop them and still find the 32-byte stride
    // of 0x0B.
    put<uint32_t>(bytes, offsetsOf(mesh).vertex + 6, 0xFFFF000B);
    MeshData read;
    ASSERT_TRUE(readBytes(bytes, read));
    EXPECT_EQ(read.attributeFlags, 0x0Bu);
    EXPECT_EQ(read.layout().stride, 32);
}

TEST(MeshReader, ZeroBinsLoad)
{
    MeshData mesh = makeQuad(0x01, 2);
    mesh.bins.clear();
    MeshData read;
    ASSERT_TRUE(readBytes(MeshWriter::write(mesh), read));
    EXPECT_TRUE(read.bins.empty());
    EXPECT_EQ(read.vertexCount, 4u);
}

TEST(MeshReader, EmptyBuffersWithZeroBinsLoad)
{
    MeshData mesh;
    // A mesh needs at least one attribute flag to load, even with no vertices.
    mesh.attributeFlags = HAS_POSITION;
    MeshData read;
    ASSERT_TRUE(readBytes(MeshWriter::write(mesh), read));
    EXPECT_EQ(read.vertexCount, 0u);
    EXPECT_EQ(read.indexCount, 0u);
}

TEST(MeshReader, CorruptHeadersAreRefusedWithTheirOwnLine)
{
    const MeshData mesh = makeQuad(0x0B, 2);
    const Offsets at = offsetsOf(mesh);
    using Patch = std::function<void(std::vector<uint8_t>&)>;
    struct Case
    {
        const char* what;
        Patch patch;
        std::string line;
    };
    // The sizes follow from a 206-byte file. Six vertices need 6 * 32 = 192 bytes, but only 206 -
    // 20 = 186 follow the vertex header. An index count of 0x80000000 at 2 bytes each is
    // 4294967296, which would wrap to 0 in 32 bits and pass, so the size has to be computed in 64
    // bits. Flags 0xE0 have bits set, but none that stands for an attribute.
    const Case cases[] = {
        {"mesh magic", [](auto& b) { b[0] = 'X'; }, "Invalid mesh header"},
        {"mesh version 256", [](auto& b) { put<uint16_t>(b, 4, 256); }, "Invalid mesh header version"},
        {"mesh version 258", [](auto& b) { put<uint16_t>(b, 4, 258); }, "Invalid mesh header version"},
        {"vertex magic", [&](auto& b) { b[at.vertex + 3] = 'B'; }, "Invalid vertex attrib header"},
        {"vertex version", [&](auto& b) { put<uint16_t>(b, at.vertex + 4, 0); }, "Invalid vertex attrib header version"},
        {"index magic", [&](auto& b) { b[at.index + 3] = 0; }, "Invalid index header"},
        {"index version", [&](auto& b) { put<uint16_t>(b, at.index + 4, 0x0102); }, "Invalid index header version"},
        {"bin magic", [&](auto& b) { b[at.bins] = 'i'; }, "Invalid index-bin header"},
        {"bin version", [&](auto& b) { put<uint16_t>(b, at.bins + 4, 256); }, "Invalid index-bin header version"},
        {"no attributes", [&](auto& b) { put<uint32_t>(b, at.vertex + 6, 0xE0); }, "Mesh has no vertex attributes (flags 0xe0)"},
        {"index size 3", [&](auto& b) { put<uint16_t>(b, at.index + 6, 3); }, "Invalid index size 3 (must be 2 or 4)"},
        {"index size 0", [&](auto& b) { put<uint16_t>(b, at.index + 6, 0); }, "Invalid index size 0 (must be 2 or 4)"},
        {"vertex count past the file", [&](auto& b) { put<uint32_t>(b, at.vertex + 10, 6); },
         "Mesh file is truncated: the vertices need 192 bytes, only 186 remain"},
        {"vertex count overflowing 32 bits", [&](auto& b) { put<uint32_t>(b, at.vertex + 10, 0xFFFFFFFF); },
         "Mesh file is truncated: the vertices need 137438953440 bytes, only 186 remain"},
        {"index count past the file", [&](auto& b) { put<uint32_t>(b, at.index + 8, 0x80000000); },
         "Mesh file is truncated: the indices need 4294967296 bytes, only 46 remain"},
        {"bin count past the file", [&](auto& b) { put<uint32_t>(b, at.bins + 6, 2); },
         "Mesh file is truncated: the 2 index bins need 48 bytes, only 24 remain"},
    };
    for (const Case& c : cases) {
        // Each case patches a freshly written file, so the damage does not add up.
        std::vector<uint8_t> bytes = MeshWriter::write(mesh);
        c.patch(bytes);
        LogCapture log;
        MeshData read;
        EXPECT_FALSE(readBytes(bytes, read)) << c.what;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST(MeshReader, BinsOutsideTheBuffersAreRefused)
{
    struct Case
    {
        const char* what;
        IndexBin bin;
        std::string line;
    };
    // The sum for the first index near the int limit would overflow 32 bits. Vertex ranges are
    // checked even when a bin has no indices. In the case of the index outside its range, position
    // 5 of the quad's indices 0, 1, 2, 2, 1, 3 holds 3, which is above the declared maximum of 2.
    const Case cases[] = {
        {"indices past the end", {4, 0, 3, 0, 3, 4}, "Invalid index bin 1: indices 4 + 3 exceed the 6 indices"},
        {"negative first index", {-3, 0, 3, 0, 3, 4}, "Invalid index bin 1: indices -3 + 3 exceed the 6 indices"},
        {"negative count", {0, 0, -1, 0, 3, 4}, "Invalid index bin 1: indices 0 + -1 exceed the 6 indices"},
        {"first index near the int limit", {0x7FFFFFFF, 0, 2, 0, 3, 4},
         "Invalid index bin 1: indices 2147483647 + 2 exceed the 6 indices"},
        {"maximum vertex past the vertices", {0, 0, 6, 0, 4, 4}, "Invalid index bin 1: vertex range 0..4 exceeds the 4 vertices"},
        {"minimum above maximum", {0, 0, 6, 3, 0, 4}, "Invalid index bin 1: vertex range 3..0 exceeds the 4 vertices"},
        {"empty bin with minimum above maximum", {0, 0, 0, 2, 1, 4}, "Invalid index bin 1: vertex range 2..1 exceeds the 4 vertices"},
        {"negative minimum", {0, 0, 6, -1, 3, 4}, "Invalid index bin 1: vertex range -1..3 exceeds the 4 vertices"},
        {"index outside the bin's range", {0, 0, 6, 0, 2, 4}, "Invalid index bin 1: index 3 at 5 lies outside its range 0..2"},
        {"primitive type 14", {0, 0, 6, 0, 3, 14}, "Invalid index bin 1: primitive type 14"},
        {"primitive type 7 (quads)", {0, 0, 4, 0, 3, 7}, "Invalid index bin 1: primitive type 7"},
        {"negative primitive type", {0, 0, 6, 0, 3, -1}, "Invalid index bin 1: primitive type -1"},
    };
    for (const Case& c : cases) {
        MeshData mesh = makeQuad(0x01, 4);
        // Added behind the valid bin, which is why the expected lines name bin 1.
        mesh.bins.push_back(c.bin);
        LogCapture log;
        MeshData read;
        EXPECT_FALSE(readBytes(MeshWriter::write(mesh), read)) << c.what;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.what;
    }

    // The limits themselves are inside: the last index, the last vertex, an empty bin at the end.
    MeshData mesh = makeQuad(0x01, 2);
    // The first bin ends at 5 + 1 = 6, exactly the index count, and index 5 is vertex 3, its whole
    // range. The second starts at 6 with no indices. Primitive types 0 and 13 are accepted, while
    // 14 is refused above.
    mesh.bins = {IndexBin{5, 0, 1, 3, 3, 0}, IndexBin{6, 0, 0, 0, 0, 4}, IndexBin{0, 0, 6, 0, 3, 13}};
    MeshData read;
    EXPECT_TRUE(readBytes(MeshWriter::write(mesh), read));
}

TEST(MeshReader, EveryTruncationIsRefusedWithATruncationLine)
{
    const std::vector<uint8_t> bytes = MeshWriter::write(makeQuad(0x0F, 2));
    LogCapture log;
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly this size, so a read past it shows under AddressSanitizer.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + size);
        MeshData read;
        EXPECT_FALSE(MeshReader::read(prefix.data(), prefix.size(), read)) << size;
    }
    const std::vector<std::string> lines = log.lines();
    // Must hold before the loop below, which takes lines[size] as the line for the prefix of that
    // size.
    ASSERT_EQ(lines.size(), bytes.size());
    // rfind with position 0 matches only at the start of the line. Even a cut inside a header must
    // be reported as truncation and not as an invalid header.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_EQ(lines[size].rfind("Mesh file is truncated: ", 0), 0u) << size << ": " << lines[size];
}

TEST(MeshReader, TrailingBytesAreIgnored)
{
    std::vector<uint8_t> bytes = MeshWriter::write(makeQuad(0x0B, 2));
    // The sections only have to fit in the file; they need not fill it.
    bytes.push_back(0xAB);
    MeshData read;
    EXPECT_TRUE(readBytes(bytes, read));
}
