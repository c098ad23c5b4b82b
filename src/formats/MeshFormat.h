#pragma once

#include "formats/IndexBin.h"
#include "formats/VertexSemantic.h"

#include <array>
#include <cstdint>
#include <vector>

// The .rmsh mesh file: four sections back to back, each behind a small tagged header,
// all little-endian without padding. The reader and the tools' writer share these records.
namespace MeshFormat
{
using Magic = std::array<char, 4>;

constexpr uint16_t VERSION = 257;
constexpr Magic MESH_MAGIC = {'R', 'M', 'S', 'H'};
constexpr Magic VERTEX_MAGIC = {'V', 'T', 'X', 'A'};
constexpr Magic INDEX_MAGIC = {'I', 'D', 'X', ' '};
constexpr Magic BIN_MAGIC = {'I', 'B', 'I', 'N'};

struct MeshHeader
{
    Magic magic = MESH_MAGIC;
    uint16_t version = VERSION;

    template <class V>
    void fields(V& v) { v(magic); v(version); }
};

struct VertexHeader
{
    Magic magic = VERTEX_MAGIC;
    uint16_t version = VERSION;
    uint32_t attributeFlags = 0; // only the low byte is used
    uint32_t vertexCount = 0;

    template <class V>
    void fields(V& v) { v(magic); v(version); v(attributeFlags); v(vertexCount); }
};

struct IndexHeader
{
    Magic magic = INDEX_MAGIC;
    uint16_t version = VERSION;
    uint16_t indexSize = 2; // bytes per index: 2 or 4
    uint32_t indexCount = 0;

    template <class V>
    void fields(V& v) { v(magic); v(version); v(indexSize); v(indexCount); }
};

struct BinHeader
{
    Magic magic = BIN_MAGIC;
    uint16_t version = VERSION;
    uint32_t binCount = 0;

    template <class V>
    void fields(V& v) { v(magic); v(version); v(binCount); }
};

// Index bins are the mesh's own draw ranges, six int32 in this order.
template <class V>
void fields(IndexBin& bin, V& v)
{
    v(bin.firstIndex); v(bin.spare); v(bin.indexCount); v(bin.minVertex); v(bin.maxVertex); v(bin.primitiveType);
}
constexpr int BIN_BYTES = 24;
// Primitive type indices 0 to 13; 7 to 9 (quads, quad strips, polygons) do not exist in a core profile.
constexpr int PRIMITIVE_TYPE_COUNT = 14;

enum AttributeFlag : uint32_t
{
    HAS_POSITION = 0x01,
    HAS_NORMAL = 0x02,
    HAS_TANGENT = 0x04,
    HAS_TEXCOORD = 0x08,
    HAS_COLOR = 0x10,
};

struct AttributeInfo
{
    uint32_t flag;
    int bytes;
    int semantic;
    int components;
};

// Attributes in file order; each present one follows the ones before it.
constexpr std::array<AttributeInfo, 5> ATTRIBUTES = {{
    {HAS_POSITION, 12, VS_POSITION, 3},
    {HAS_NORMAL, 12, VS_NORMAL, 3},
    {HAS_TANGENT, 16, VS_TANGENT, 4},
    {HAS_TEXCOORD, 8, VS_TEXCOORD, 2},
    {HAS_COLOR, 4, VS_COLOR, 4},
}};

struct Attribute
{
    int semantic;
    int offset;
    int components;
    bool operator==(const Attribute&) const = default;
};

struct VertexLayout
{
    int stride = 0;
    std::vector<Attribute> attributes;
};

VertexLayout layoutFromFlags(uint32_t attributeFlags);
} // namespace MeshFormat

// A mesh file's contents on the processor, before anything reaches the GPU.
struct MeshData
{
    uint32_t attributeFlags = 0;
    uint32_t vertexCount = 0;
    std::vector<uint8_t> vertices; // stride × vertexCount bytes, interleaved
    uint16_t indexSize = 2;
    uint32_t indexCount = 0;
    std::vector<uint8_t> indices; // indexSize × indexCount bytes
    std::vector<IndexBin> bins;

    MeshFormat::VertexLayout layout() const { return MeshFormat::layoutFromFlags(attributeFlags); }
    uint32_t index(uint32_t i) const;
};
