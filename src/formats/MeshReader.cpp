/*
 * Parses a mesh file held in memory into a MeshData, in file order: mesh header, vertices,
 * indices, index bins. A single ByteReader carries the position, so the order of the calls is the
 * order of the file. Each header is read whole and its tag and version checked; the three data
 * sections then compare their announced size with the bytes left before anything is copied or
 * allocated. The bins are checked last, because that needs the vertex count and the indices
 * already in the mesh.
 */
#include "formats/MeshReader.h"

#include "core/Log.h"
#include "formats/ByteReader.h"

namespace
{
using namespace MeshFormat;

// Reads a header whole, so a file cut inside one is told apart from a wrong tag.
template <class Header>
bool readHeader(ByteReader& in, Header& header, const char* section)
{
    header.fields(in);
    if (!in.ok()) {
        Log::instance().writeFormatted("Mesh file is truncated: it ends inside the %s header", section);
        return false;
    }
    return true;
}

template <class Header>
bool checkTag(const Header& header, const Magic& magic, const char* wrongMagic, const char* wrongVersion)
{
    // The tag goes first, so a section of the wrong kind is not reported as a version mismatch.
    if (header.magic != magic) {
        Log::instance().writeLine(wrongMagic);
        return false;
    }
    if (header.version != VERSION) {
        Log::instance().writeLine(wrongVersion);
        return false;
    }
    return true;
}

bool readBlock(ByteReader& in, uint64_t bytes, std::vector<uint8_t>& out, const char* what)
{
    // Tested before the copy, so a count larger than the file costs no allocation and `start +
    // bytes` stays inside the block.
    if (bytes > in.remaining()) {
        Log::instance().writeFormatted("Mesh file is truncated: the %s need %llu bytes, only %zu remain", what,
                                       static_cast<unsigned long long>(bytes), in.remaining());
        return false;
    }
    const uint8_t* start = in.take(bytes);
    out.assign(start, start + bytes);
    return true;
}
} // namespace

bool MeshReader::read(const uint8_t* data, size_t size, MeshData& mesh)
{
    // Drops what an earlier load left in the mesh. A refusal further down leaves it partly filled,
    // so its contents count only when the result is true.
    mesh = MeshData();
    ByteReader in(data, size);

    MeshHeader meshHeader;
    if (!readHeader(in, meshHeader, "mesh") ||
        !checkTag(meshHeader, MESH_MAGIC, "Invalid mesh header", "Invalid mesh header version"))
        return false;

    VertexHeader vertexHeader;
    if (!readHeader(in, vertexHeader, "vertex attrib") ||
        !checkTag(vertexHeader, VERTEX_MAGIC, "Invalid vertex attrib header", "Invalid vertex attrib header version"))
        return false;
    // Of the low byte, layoutFromFlags knows five bits. Flags of 0xE0 alone select nothing, give a
    // stride of 0 and are refused below.
    mesh.attributeFlags = vertexHeader.attributeFlags & 0xFF;
    mesh.vertexCount = vertexHeader.vertexCount;
    const int stride = mesh.layout().stride;
    if (stride == 0) {
        Log::instance().writeFormatted("Mesh has no vertex attributes (flags 0x%02x)", mesh.attributeFlags);
        return false;
    }
    // Widened before multiplying: all five attributes make 52 bytes, and 100,000,000 such vertices
    // need 5,200,000,000 bytes, which would wrap in 32 bits and pass as a small block.
    if (!readBlock(in, uint64_t(stride) * mesh.vertexCount, mesh.vertices, "vertices"))
        return false;

    IndexHeader indexHeader;
    if (!readHeader(in, indexHeader, "index") ||
        !checkTag(indexHeader, INDEX_MAGIC, "Invalid index header", "Invalid index header version"))
        return false;
    // MeshData::index treats every size other than 2 as 4, so no other value may get past this
    // point.
    if (indexHeader.indexSize != 2 && indexHeader.indexSize != 4) {
        Log::instance().writeFormatted("Invalid index size %u (must be 2 or 4)", unsigned(indexHeader.indexSize));
        return false;
    }
    mesh.indexSize = indexHeader.indexSize;
    mesh.indexCount = indexHeader.indexCount;
    if (!readBlock(in, uint64_t(mesh.indexSize) * mesh.indexCount, mesh.indices, "indices"))
        return false;

    BinHeader binHeader;
    if (!readHeader(in, binHeader, "index-bin") ||
        !checkTag(binHeader, BIN_MAGIC, "Invalid index-bin header", "Invalid index-bin header version"))
        return false;
    // Bounds the resize below by the real size of the file, and ensures the loop finds 24 bytes
    // for each bin. Bytes after the last bin are ignored.
    if (uint64_t(BIN_BYTES) * binHeader.binCount > in.remaining()) {
        Log::instance().writeFormatted("Mesh file is truncated: the %u index bins need %llu bytes, only %zu remain",
                                       binHeader.binCount, static_cast<unsigned long long>(uint64_t(BIN_BYTES) * binHeader.binCount),
                                       in.remaining());
        return false;
    }
    mesh.bins.resize(binHeader.binCount);
    for (IndexBin& bin : mesh.bins)
        fields(bin, in);
    return checkBins(mesh);
}

// Every bin must draw inside the buffers: GL does not bound-check index or vertex fetches.
bool MeshReader::checkBins(const MeshData& mesh)
{
    for (size_t b = 0; b < mesh.bins.size(); ++b) {
        const IndexBin& bin = mesh.bins[b];
        if (bin.primitiveType < 0 || bin.primitiveType >= PRIMITIVE_TYPE_COUNT ||
            (bin.primitiveType >= 7 && bin.primitiveType <= 9)) {
            Log::instance().writeFormatted("Invalid index bin %zu: primitive type %d", b, bin.primitiveType);
            return false;
        }
        // The end may equal the index count: with 6 indices, a bin of 3 + 3 passes and one of 4 +
        // 3 is refused.
        if (bin.firstIndex < 0 || bin.indexCount < 0 ||
            int64_t(bin.firstIndex) + bin.indexCount > int64_t(mesh.indexCount)) {
            Log::instance().writeFormatted("Invalid index bin %zu: indices %d + %d exceed the %u indices", b,
                                           bin.firstIndex, bin.indexCount, mesh.indexCount);
            return false;
        }
        // An empty bin draws nothing, but its range still reaches the device's start <= end check.
        if (bin.minVertex < 0 || bin.minVertex > bin.maxVertex ||
            (bin.indexCount > 0 && int64_t(bin.maxVertex) >= int64_t(mesh.vertexCount))) {
            Log::instance().writeFormatted("Invalid index bin %zu: vertex range %d..%d exceeds the %u vertices", b,
                                           bin.minVertex, bin.maxVertex, mesh.vertexCount);
            return false;
        }
        // The vertex range in a bin is only a claim, so each index is held against it. The range
        // was just checked against the vertex count, which puts the indices that pass inside the
        // vertices too: with 4 vertices and a range of 0..3, index 3 passes and 4 is refused.
        for (int32_t i = bin.firstIndex; i < bin.firstIndex + bin.indexCount; ++i) {
            const uint32_t index = mesh.index(uint32_t(i));
            if (index < uint32_t(bin.minVertex) || index > uint32_t(bin.maxVertex)) {
                Log::instance().writeFormatted("Invalid index bin %zu: index %u at %d lies outside its range %d..%d", b,
                                               index, i, bin.minVertex, bin.maxVertex);
                return false;
            }
        }
    }
    return true;
}
