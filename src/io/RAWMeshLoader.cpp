/*
 * Reads a whole mesh file into memory, parses it into a MeshData and uploads that as static
 * buffers. The two load() overloads differ in where the bytes come from, and both end in
 * createMesh(). A failed read or parse returns null before a buffer is created.
 */
#include "io/RAWMeshLoader.h"

#include "formats/BinaryFile.h"
#include "formats/MeshReader.h"

RefPtr<Mesh> RAWMeshLoader::createMesh(const MeshData& data)
{
    // Stride and attribute offsets come from the parsed data, so the interleaved vertices are
    // uploaded as they are, without repacking.
    const MeshFormat::VertexLayout layout = data.layout();
    RefPtr<VertexBuffer> vertices = new VertexBuffer();
    vertices->setStride(layout.stride);
    for (const MeshFormat::Attribute& attribute : layout.attributes)
        vertices->addAttribute(attribute.semantic, attribute.offset, attribute.components);
    vertices->create();
    vertices->bind();
    vertices->bufferData(BufferObject::USAGE_STATIC_DRAW, static_cast<GLsizeiptr>(data.vertices.size()),
                         data.vertices.data());
    vertices->unbind();

    RefPtr<IndexBuffer> indices = new IndexBuffer();
    // The index size must be the one the data was stored with, since the indices are not
    // converted.
    indices->setIndexSize(data.indexSize);
    indices->create();
    indices->bind();
    indices->bufferData(BufferObject::USAGE_STATIC_DRAW, static_cast<GLsizeiptr>(data.indices.size()),
                        data.indices.data());
    indices->unbind();

    RefPtr<Mesh> mesh = new Mesh();
    mesh->setVertexBuffer(vertices);
    mesh->setIndexBuffer(indices);
    mesh->setIndexBins(data.bins);
    return mesh;
}

RefPtr<Mesh> RAWMeshLoader::load(std::istream& stream)
{
    std::vector<uint8_t> bytes;
    MeshData data;
    // The || stops at a failed read, so the parser does not run on its leftovers.
    if (!BinaryFile::read(stream, bytes) || !MeshReader::read(bytes.data(), bytes.size(), data))
        return nullptr;
    return createMesh(data);
}

RefPtr<Mesh> RAWMeshLoader::load(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!BinaryFile::read(path, bytes))
        return nullptr;
    MeshData data;
    if (!MeshReader::read(bytes.data(), bytes.size(), data))
        return nullptr;
    return createMesh(data);
}
