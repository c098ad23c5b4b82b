/*
 * Writes a small quad as a mesh file, loads it through RAWMeshLoader and checks what arrives in
 * GL. One test reads the vertex and index buffers back and compares them with the source bytes,
 * another draws the loaded bin into a 64 by 64 view and samples two pixels, and the last feeds the
 * loader a mesh without bins, a missing file and damaged ones. All of them start from the same
 * quad, built by leftHalf.
 */
#include "formats/MeshWriter.h"
#include "io/RAWMeshLoader.h"
#include "rend/Device.h"
#include "rend/Program.h"
#include "rend/PrimitiveType.h"
#include "rend/Shader.h"
#include "rend/VertexArrayObject.h"
#include "support/LogCapture.h"
#include "support/TestGL.h"

#include <cstring>
#include <sstream>

namespace {
// The left half of the view as a quad, with positions, normals and texture coordinates (flags 0x0B).
MeshData leftHalf(uint16_t indexSize)
{
    MeshData mesh;
    mesh.attributeFlags = MeshFormat::HAS_POSITION | MeshFormat::HAS_NORMAL | MeshFormat::HAS_TEXCOORD;
    mesh.vertexCount = 4;
    const float corners[4][2] = {{-1, -1}, {0, -1}, {-1, 1}, {0, 1}};
    for (const auto& corner : corners) {
        // Position, normal and texture coordinates, eight floats or 32 bytes per vertex. The
        // corner (0, 1) gets u = 0 + 1 = 1 and v = (1 + 1) / 2 = 1, so both coordinates span 0 to
        // 1 over the quad.
        const float vertex[8] = {corner[0], corner[1], 0, 0, 0, 1, corner[0] + 1, (corner[1] + 1) / 2};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(vertex);
        mesh.vertices.insert(mesh.vertices.end(), bytes, bytes + sizeof(vertex));
    }
    mesh.indexSize = indexSize;
    mesh.indexCount = 6;
    // Copying only the first indexSize bytes of a 32-bit value yields the right 16-bit index on a
    // little-endian machine, where the low bytes come first.
    for (uint32_t index : {0u, 1u, 2u, 2u, 1u, 3u})
        mesh.indices.insert(mesh.indices.end(), reinterpret_cast<const uint8_t*>(&index),
                            reinterpret_cast<const uint8_t*>(&index) + indexSize);
    mesh.bins = {IndexBin{0, 0, 6, 0, 3, PT_TRIANGLES}};
    return mesh;
}

// The length comes from the buffer object itself, so a buffer of the wrong size also fails the
// comparison with the source bytes.
std::vector<uint8_t> bufferBytes(BufferObject& buffer)
{
    std::vector<uint8_t> bytes(size_t(buffer.getSize()));
    buffer.bind();
    glGetBufferSubData(buffer.getNativeTarget(), 0, GLsizeiptr(bytes.size()), bytes.data());
    buffer.unbind();
    return bytes;
}

class MeshLoaderTest : public GLTest
{
protected:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        m_dir.write(name, std::string(bytes.begin(), bytes.end()));
        return m_dir.file(name);
    }

    TempDir m_dir;
};
} // namespace

TEST_F(MeshLoaderTest, BuffersHoldTheFileAndTheLayoutFollowsTheFlags)
{
    for (uint16_t indexSize : {uint16_t(2), uint16_t(4)}) {
        SCOPED_TRACE("index size " + std::to_string(indexSize));
        const MeshData data = leftHalf(indexSize);
        RAWMeshLoader loader;
        LogCapture log;
        RefPtr<Mesh> mesh = loader.load(write("quad.rmsh", MeshWriter::write(data)));
        ASSERT_TRUE(mesh);
        EXPECT_EQ(log.text(), "");

        VertexBuffer& vertices = *mesh->getVertexBuffer();
        EXPECT_EQ(vertices.getStride(), 32);
        ASSERT_EQ(vertices.getAttributeCount(), 3);
        // Each row is semantic, byte offset and component count. Three position floats end at 12,
        // three normal floats at 24, and two texture floats at 32, the stride.
        const int expected[3][3] = {{VS_POSITION, 0, 3}, {VS_NORMAL, 12, 3}, {VS_TEXCOORD, 24, 2}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(vertices.getAttribute(i).semantic, expected[i][0]) << i;
            EXPECT_EQ(vertices.getAttribute(i).offset, expected[i][1]) << i;
            EXPECT_EQ(vertices.getAttribute(i).components, expected[i][2]) << i;
        }
        EXPECT_EQ(vertices.getUsage(), BufferObject::USAGE_STATIC_DRAW);
        EXPECT_EQ(bufferBytes(vertices), data.vertices);

        IndexBuffer& indices = *mesh->getIndexBuffer();
        EXPECT_EQ(indices.getIndexSize(), indexSize);
        EXPECT_EQ(indices.getNativeIndexType(), indexSize == 2 ? GLenum(GL_UNSIGNED_SHORT) : GLenum(GL_UNSIGNED_INT));
        EXPECT_EQ(bufferBytes(indices), data.indices);

        ASSERT_EQ(mesh->getIndexBinCount(), 1);
        EXPECT_EQ(std::memcmp(&mesh->getIndexBin(0), &data.bins[0], sizeof(IndexBin)), 0);
    }
}

TEST_F(MeshLoaderTest, LoadedMeshDrawsItsBin)
{
    RefPtr<Program> program = new Program();
    program->setName("test/mesh");
    RefPtr<Shader> vs = new Shader(Shader::STAGE_VERTEX);
    vs->setSource("#version 330 core\nin vec3 POSITION;\nin vec2 TEXCOORD;\nout vec2 uv;\n"
                  "void main() { uv = TEXCOORD; gl_Position = vec4(POSITION, 1.0); }\n");
    RefPtr<Shader> fs = new Shader(Shader::STAGE_FRAGMENT);
    fs->setSource("#version 330 core\nin vec2 uv;\nout vec4 colour;\nvoid main() { colour = vec4(uv, 1.0, 1.0); }\n");
    program->setVertexShader(vs);
    program->setFragmentShader(fs);
    ASSERT_TRUE(program->compile());

    RAWMeshLoader loader;
    const std::vector<uint8_t> bytes = MeshWriter::write(leftHalf(2));
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    RefPtr<Mesh> mesh = loader.load(stream);
    ASSERT_TRUE(mesh);

    RefPtr<Device> device = new Device();
    device->setProgram(program);
    RefPtr<VertexArrayObject> vao = new VertexArrayObject();
    // The attribute set-up and the index buffer binding are recorded in the vertex array bound at
    // the time, so it is bound before both buffers and stays bound until the draw is done.
    vao->create();
    vao->bind();
    mesh->getVertexBuffer()->bind();
    // The mesh has three attributes, but the vertex shader declares no normal, so two are enabled.
    ASSERT_EQ(mesh->getVertexBuffer()->enableAttributes(*program), 2);
    mesh->getIndexBuffer()->bind();
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const IndexBin& bin = mesh->getIndexBin(0);
    glDrawRangeElements(getNativePrimitiveType(bin.primitiveType), bin.minVertex, bin.maxVertex, bin.indexCount,
                        mesh->getIndexBuffer()->getNativeIndexType(), nullptr);
    vao->unbind();

    // Inside the left half the texture coordinates run 0..1 across it; the right half stays clear.
    const std::vector<uint8_t> left = readPixels(16, 48, 1, 1);
    // Pixel centres lie at half steps: u = 16.5 / 32 = 0.516, or about 131 of 255, and v = 48.5 /
    // 64 = 0.758, or about 193. The tolerance of 3 leaves room for rounding.
    EXPECT_NEAR(left[0], 131, 3) << "pixel (16, 48): u";
    EXPECT_NEAR(left[1], 193, 3) << "pixel (16, 48): v";
    EXPECT_EQ(left[2], 255) << "pixel (16, 48)";
    const std::vector<uint8_t> right = readPixels(48, 48, 1, 1);
    EXPECT_EQ(right, (std::vector<uint8_t>{0, 0, 0, 255})) << "pixel (48, 48)";
}

TEST_F(MeshLoaderTest, ZeroBinsAndRefusals)
{
    RAWMeshLoader loader;
    MeshData empty = leftHalf(2);
    empty.bins.clear();
    RefPtr<Mesh> mesh = loader.load(write("empty.rmsh", MeshWriter::write(empty)));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getIndexBinCount(), 0);

    LogCapture log;
    EXPECT_FALSE(loader.load(m_dir.file("absent.rmsh")));
    EXPECT_EQ(log.text(), "");
    std::vector<uint8_t> bytes = MeshWriter::write(leftHalf(2));
    // The version is a little-endian 16-bit number at bytes 4 and 5, so clearing its low byte
    // turns 257 into 256.
    bytes[4] = 0; // version 256
    EXPECT_FALSE(loader.load(write("old.rmsh", bytes)));
    // The version is restored below so that the loader gets as far as the size check. Of the 40
    // bytes the header takes 20, which leaves 20 for four vertices of 32 bytes, 128 in all.
    bytes.resize(40);
    bytes[4] = 1;
    EXPECT_FALSE(loader.load(write("cut.rmsh", bytes)));
    // Three loads failed but two lines are expected, because a file that cannot be found is
    // refused silently.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Invalid mesh header version",
                                        "Mesh file is truncated: the vertices need 128 bytes, only 20 remain"}));
}
