/*
 * Builds the bytes of a mesh file in one pass, with tags and versions from the header defaults.
 */
#include "formats/MeshWriter.h"

#include "formats/ByteWriter.h"

std::vector<uint8_t> MeshWriter::write(const MeshData& mesh)
{
    using namespace MeshFormat;
    std::vector<uint8_t> bytes;
    ByteWriter out(bytes);

    MeshHeader meshHeader;
    meshHeader.fields(out);

    VertexHeader vertexHeader;
    vertexHeader.attributeFlags = mesh.attributeFlags;
    vertexHeader.vertexCount = mesh.vertexCount;
    vertexHeader.fields(out);
    // The block goes out whole and its size is not compared with the count in the header; the
    // caller keeps the two in step.
    out.append(mesh.vertices.data(), mesh.vertices.size());

    IndexHeader indexHeader;
    indexHeader.indexSize = mesh.indexSize;
    indexHeader.indexCount = mesh.indexCount;
    indexHeader.fields(out);
    out.append(mesh.indices.data(), mesh.indices.size());

    BinHeader binHeader;
    binHeader.binCount = static_cast<uint32_t>(mesh.bins.size());
    binHeader.fields(out);
    // Copied, because `fields` takes a non-const bin so that the reader can fill it.
    for (IndexBin bin : mesh.bins)
        fields(bin, out);
    return bytes;
}
