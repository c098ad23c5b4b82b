/*
 * Draws parts of a mesh through index bins and reads pixels back to see that each bin covers its
 * own area and nothing else. The fixture supplies a program, a device and a vertex array;
 * beginFrame binds them with the mesh's vertex buffer and clears the view, and drawBin then draws
 * one bin, so it must come second. Other tests cover replaced bins, the mapping of primitive types
 * to GL modes and the life of a vertex array object.
 */
#include "ProgramFixtures.h"

#include "rend/Mesh.h"
#include "rend/PrimitiveType.h"
#include "rend/VertexArrayObject.h"
#include "formats/VertexSemantic.h"
#include "support/TestGL.h"

#include <cstdint>
#include <vector>

namespace {

// Two quads side by side: vertices 0-3 the left half of the view in red, 4-7 the right half in green.
struct Vertex
{
    // Position takes bytes 0 to 7 and colour bytes 8 to 19. makeVertexBuffer repeats these offsets
    // by hand, so a change here must be made there too.
    float x, y;
    float r, g, b;
};

const Vertex kVertices[8] = {
    {-1, -1, 1, 0, 0}, {0, -1, 1, 0, 0}, {0, 1, 1, 0, 0}, {-1, 1, 1, 0, 0},
    {0, -1, 0, 1, 0},  {1, -1, 0, 1, 0}, {1, 1, 0, 1, 0}, {0, 1, 0, 1, 0},
};

// Two leading indices that no bin uses, so a bin's first index must become a byte offset.
const uint32_t kIndices[14] = {7, 7, 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};

// Starts at index 2 and takes six indices, which refer to vertices 0 to 3. The right bin starts at
// index 8 and refers to vertices 4 to 7.
const IndexBin kLeftBin = {2, 0, 6, 0, 3, PT_TRIANGLES};
const IndexBin kRightBin = {8, 0, 6, 4, 7, PT_TRIANGLES};

RefPtr<VertexBuffer> makeVertexBuffer()
{
    RefPtr<VertexBuffer> buffer = new VertexBuffer();
    buffer->setStride(sizeof(Vertex));
    buffer->addAttribute(VS_POSITION, 0, 2);
    buffer->addAttribute(VS_COLOR, 8, 3);
    buffer->create();
    buffer->bind();
    buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(kVertices), kVertices);
    buffer->unbind();
    return buffer;
}

RefPtr<IndexBuffer> makeIndexBuffer(int indexSize)
{
    RefPtr<IndexBuffer> buffer = new IndexBuffer();
    buffer->setIndexSize(indexSize);
    // Each index is written low byte first in the chosen width: 7 becomes 7, 0 for size 2 and 7,
    // 0, 0, 0 for size 4. The 14 indices fill 28 or 56 bytes.
    std::vector<uint8_t> bytes;
    for (uint32_t index : kIndices)
        for (int b = 0; b < indexSize; ++b)
            bytes.push_back(static_cast<uint8_t>(index >> (8 * b)));
    buffer->create();
    buffer->bind();
    buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, bytes.size(), bytes.data());
    buffer->unbind();
    return buffer;
}

struct Rgb
{
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets Google Test print a failed comparison readably. Without the casts the channels would be
// written as characters.
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

} // namespace

// Holds what a draw needs besides the mesh. The program is compiled once per test, and its shaders
// pass position and colour straight through, so pixels show the vertex colours unchanged.
class MeshTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        m_program = makeProgram("test/mesh",
                                "#version 330 core\nin vec2 POSITION;\nin vec3 COLOR;\nout vec3 color;\n"
                                "void main() { color = COLOR; gl_Position = vec4(POSITION, 0.0, 1.0); }\n",
                                "#version 330 core\nin vec3 color;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(color, 1.0); }\n");
        ASSERT_TRUE(m_program->compile());
        // Created before the test's vertex array: a device binds its own.
        m_device = new Device();
        m_vao = new VertexArrayObject();
        m_vao->create();
    }

    void TearDown() override
    {
        // Enabled attributes are state of the bound vertex array, so they are switched off before
        // m_vao is let go.
        for (const auto& [name, record] : m_program->getAttributes())
            glDisableVertexAttribArray(record.location);
        m_vao = nullptr;
        m_device = nullptr;
    }

    // Draws bin i the way the model nodes do: indexed by range, or as plain vertices without indices.
    void drawBin(const Mesh& mesh, int i)
    {
        const IndexBin& bin = mesh.getIndexBin(i);
        GLenum mode = getNativePrimitiveType(bin.primitiveType);
        if (const RefPtr<IndexBuffer>& indices = mesh.getIndexBuffer()) {
            // The index buffer binding is stored in the bound vertex array, so beginFrame must
            // have bound m_vao by now.
            indices->bind();
            // The last argument is a byte offset into the bound index buffer: the right bin's
            // first index 8 gives 16 with 2-byte indices and 32 with 4-byte ones. Every index of
            // the bin must lie within minVertex to maxVertex, as GL requires of a range draw.
            glDrawRangeElements(mode, bin.minVertex, bin.maxVertex, bin.indexCount, indices->getNativeIndexType(),
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(bin.firstIndex) * indices->getDrawIndexSize()));
        } else {
            // Without an index buffer, firstIndex and indexCount count vertices instead of
            // indices.
            glDrawArrays(mode, bin.firstIndex, bin.indexCount);
        }
    }

    // The vertex array is bound before the attributes are enabled, because it is what records
    // them, and the vertex buffer before that too, because the attribute pointers refer to the
    // buffer bound at the time. Blue is the clear colour because neither quad uses it. A failed
    // assertion here leaves only this function, not the calling test.
    void beginFrame(const Mesh& mesh)
    {
        m_device->setProgram(m_program);
        m_vao->bind();
        mesh.getVertexBuffer()->bind();
        ASSERT_EQ(mesh.getVertexBuffer()->enableAttributes(*m_program), 2);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static Rgb pixel(int x, int y)
    {
        std::vector<uint8_t> p = readPixels(x, y, 1, 1);
        return Rgb{p[0], p[1], p[2]};
    }

    RefPtr<Program> m_program;
    RefPtr<Device> m_device;
    RefPtr<VertexArrayObject> m_vao;
};

TEST_F(MeshTest, DrawingOneIndexBinFillsOnlyItsPixels)
{
    const Rgb red{255, 0, 0}, green{0, 255, 0}, clear{0, 0, 255};
    for (int indexSize : {2, 4}) {
        SCOPED_TRACE("index size " + std::to_string(indexSize));
        LogCapture log;
        RefPtr<Mesh> mesh = new Mesh();
        mesh->setVertexBuffer(makeVertexBuffer());
        mesh->setIndexBuffer(makeIndexBuffer(indexSize));
        mesh->setIndexBins({kLeftBin, kRightBin});
        ASSERT_EQ(mesh->getIndexBinCount(), 2);

        beginFrame(*mesh);
        // The right bin goes first to show that its offset counts. From offset 0 the six indices
        // would be 7, 7, 0, 1, 2, 0, whose only real triangle lies in the left half.
        drawBin(*mesh, 1);
        EXPECT_EQ(pixel(48, 32), green) << "pixel (48, 32) inside the right bin";
        EXPECT_EQ(pixel(63, 0), green) << "pixel (63, 0), the right bin's corner";
        EXPECT_EQ(pixel(16, 32), clear) << "pixel (16, 32) belongs to the left bin, not drawn yet";
        drawBin(*mesh, 0);
        EXPECT_EQ(pixel(16, 32), red) << "pixel (16, 32) inside the left bin";
        EXPECT_EQ(pixel(0, 63), red) << "pixel (0, 63), the left bin's corner";
        EXPECT_EQ(pixel(48, 32), green) << "pixel (48, 32) kept by the right bin";
        EXPECT_EQ(log.text(), "");
    }
}

TEST_F(MeshTest, WithoutIndicesABinIsARunOfVertices)
{
    LogCapture log;
    RefPtr<Mesh> mesh = new Mesh();
    mesh->setVertexBuffer(makeVertexBuffer());
    // A fan over vertices 4 to 7 makes the triangles 4, 5, 6 and 4, 6, 7, the same quad that the
    // right bin draws by indices.
    mesh->setIndexBins({IndexBin{4, 0, 4, 4, 7, PT_TRIANGLE_FAN}});
    beginFrame(*mesh);
    drawBin(*mesh, 0);
    EXPECT_EQ(pixel(48, 32), (Rgb{0, 255, 0})) << "pixel (48, 32) inside the fan of vertices 4-7";
    EXPECT_EQ(pixel(16, 32), (Rgb{0, 0, 255})) << "pixel (16, 32) outside it";
    EXPECT_EQ(log.text(), "");
}

TEST(Mesh, ReplacedBinsAreTheOnesReported)
{
    RefPtr<Mesh> mesh = new Mesh();
    EXPECT_EQ(mesh->getIndexBinCount(), 0);
    mesh->setIndexBins({kLeftBin, kRightBin});
    mesh->setIndexBins({IndexBin{9, 1, 3, 2, 5, PT_LINES}});
    ASSERT_EQ(mesh->getIndexBinCount(), 1);
    EXPECT_EQ(mesh->getIndexBin(0).firstIndex, 9);
    EXPECT_EQ(mesh->getIndexBin(0).primitiveType, PT_LINES);
    // Index 1 was valid for the first pair of bins, so stopping here shows that the second call
    // replaced them.
    EXPECT_STOPS_WITH(mesh->getIndexBin(1), "i >= 0 && i < getIndexBinCount()");
}

TEST(PrimitiveType, EachIndexIsTheGLModeOfTheSameNumberUpToThirteen)
{
    // Listed in the order of the PT_ numbers. A type added without an entry here would be compared
    // with 0, which is GL_POINTS.
    const GLenum modes[PT_MAX_PRIMITIVE_TYPES] = {
        GL_POINTS,  GL_LINES,      GL_LINE_LOOP,         GL_LINE_STRIP,           GL_TRIANGLES,
        GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP, GL_POLYGON,
        GL_LINES_ADJACENCY, GL_LINE_STRIP_ADJACENCY, GL_TRIANGLES_ADJACENCY, GL_TRIANGLE_STRIP_ADJACENCY};
    for (int type = 0; type < PT_MAX_PRIMITIVE_TYPES; ++type) {
        EXPECT_EQ(getNativePrimitiveType(type), modes[type]) << type;
        EXPECT_EQ(getNativePrimitiveType(type), static_cast<GLenum>(type));
    }
    EXPECT_STOPS_WITH(getNativePrimitiveType(PT_MAX_PRIMITIVE_TYPES), "type < PT_MAX_PRIMITIVE_TYPES");
}

TEST_F(MeshTest, VertexArrayObjectLifecycle)
{
    RefPtr<VertexArrayObject> vao = new VertexArrayObject();
    EXPECT_EQ(vao->getID(), 0u);
    // The failing call runs in a forked child, so this object is untouched and can still be
    // created below.
    EXPECT_STOPS_WITH(vao->bind(), "0 != m_ID");
    ASSERT_TRUE(vao->create());
    EXPECT_STOPS_WITH(vao->create(), "0 == m_ID");
    vao->bind();
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), vao->getID());
    vao->unbind();
    GLuint name = vao->getID();
    // GL reports a generated name as a vertex array only after it has been bound once, so the bind
    // above is needed.
    EXPECT_TRUE(glIsVertexArray(name));
    vao = nullptr;
    EXPECT_FALSE(glIsVertexArray(name));
}
