#include "ProgramFixtures.h"

#include "rend/VertexArrayObject.h"
#include "rend/VertexBuffer.h"
#include "formats/VertexSemantic.h"
#include "support/TestGL.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The mesh file's vertex attributes, in file order.
struct MeshAttribute
{
    uint32_t flag;
    int semantic;
    int bytes;
    int components;
    const char* glslType; // null: 4 bytes of colour, which no float declaration can read
};

constexpr MeshAttribute kMeshAttributes[] = {
    {0x01, VS_POSITION, 12, 3, "vec3"},
    {0x02, VS_NORMAL, 12, 3, "vec3"},
    {0x04, VS_TANGENT, 16, 4, "vec4"},
    {0x08, VS_TEXCOORD, 8, 2, "vec2"},
    {0x10, VS_COLOR, 4, 4, nullptr},
};

// Offsets are the sum of the sizes before each present attribute; the stride is their total.
void layOut(VertexBuffer& buffer, uint32_t flags)
{
    int stride = 0;
    for (const MeshAttribute& a : kMeshAttributes)
        if (flags & a.flag)
            stride += a.bytes;
    buffer.setStride(stride);
    int offset = 0;
    for (const MeshAttribute& a : kMeshAttributes) {
        if (flags & a.flag) {
            EXPECT_TRUE(buffer.addAttribute(a.semantic, offset, a.components));
            offset += a.bytes;
        }
    }
}

} // namespace

class VertexLayoutTest : public GLTest
{
};

TEST(VertexLayout, OffsetsUpToTheStrideAreAcceptedAndASixthAttributeStops)
{
    VertexBuffer buffer;
    EXPECT_STOPS_WITH(buffer.setStride(0), "stride > 0");
    buffer.setStride(16);
    EXPECT_TRUE(buffer.addAttribute(VS_POSITION, 16, 3));
    EXPECT_FALSE(buffer.addAttribute(VS_NORMAL, 17, 3));
    EXPECT_FALSE(buffer.addAttribute(VS_NORMAL, -1, 3));
    EXPECT_EQ(buffer.getAttributeCount(), 1);
    for (int i = 1; i < VertexBuffer::MAX_VERTEX_ATTRIBUTES; ++i)
        EXPECT_TRUE(buffer.addAttribute(i, 0, 1));
    EXPECT_EQ(buffer.getAttributeCount(), 5);
    EXPECT_STOPS_WITH(buffer.addAttribute(VS_UNKNOWN, 0, 1), "m_attributeCount < MAX_VERTEX_ATTRIBUTES");
}

TEST(VertexLayout, MeshFileExamples)
{
    struct Case
    {
        uint32_t flags;
        int stride;
        std::vector<int> offsets;
    };
    for (const Case& c : {Case{0x0B, 32, {0, 12, 24}}, Case{0x05, 28, {0, 12}}, Case{0x0F, 48, {0, 12, 24, 40}},
                          Case{0x1F, 52, {0, 12, 24, 40, 48}}, Case{0x10, 4, {0}}}) {
        VertexBuffer buffer;
        layOut(buffer, c.flags);
        EXPECT_EQ(buffer.getStride(), c.stride) << std::hex << c.flags;
        std::vector<int> offsets;
        for (int i = 0; i < buffer.getAttributeCount(); ++i)
            offsets.push_back(buffer.getAttribute(i).offset);
        EXPECT_EQ(offsets, c.offsets) << std::hex << c.flags;
    }
}

// Every attribute combination a mesh file can carry: vertices laid out by the flags, fed to
// a program that declares the float attributes, and captured back by transform feedback.
TEST_F(VertexLayoutTest, EveryMeshAttributeCombinationReachesTheVertexShaderIntact)
{
    LogCapture log;
    RefPtr<VertexArrayObject> vao = new VertexArrayObject();
    ASSERT_TRUE(vao->create());
    vao->bind();
    const int vertexCount = 3;

    for (uint32_t flags = 1; flags < 0x20; ++flags) {
        SCOPED_TRACE("flags 0x" + std::to_string(flags));
        RefPtr<VertexBuffer> buffer = new VertexBuffer();
        layOut(*buffer, flags);
        const int stride = buffer->getStride();

        // Distinct floats per vertex and component; colour bytes get a pattern that would
        // show up as a huge or NaN float if it leaked into a neighbour.
        std::vector<uint8_t> vertices(static_cast<size_t>(stride) * vertexCount, 0xEE);
        std::vector<float> expected;
        std::string declarations, body;
        std::vector<std::string> varyingNames;
        int attributeIndex = 0;
        for (int v = 0; v < vertexCount; ++v) {
            int offset = 0;
            for (const MeshAttribute& a : kMeshAttributes) {
                if (!(flags & a.flag))
                    continue;
                if (a.glslType) {
                    for (int k = 0; k < a.components; ++k) {
                        float value = 1000.0f * v + 10.0f * a.semantic + k + 0.25f;
                        std::memcpy(&vertices[v * stride + offset + 4 * k], &value, 4);
                    }
                }
                offset += a.bytes;
            }
        }
        for (const MeshAttribute& a : kMeshAttributes) {
            if (!(flags & a.flag) || !a.glslType)
                continue;
            std::string name = getAttributeName(a.semantic);
            declarations += "in " + std::string(a.glslType) + " " + name + ";\nout " + a.glslType + " out" + name + ";\n";
            body += "    out" + name + " = " + name + ";\n";
            varyingNames.push_back("out" + name);
            ++attributeIndex;
        }
        for (int v = 0; v < vertexCount; ++v)
            for (const MeshAttribute& a : kMeshAttributes)
                if ((flags & a.flag) && a.glslType)
                    for (int k = 0; k < a.components; ++k)
                        expected.push_back(1000.0f * v + 10.0f * a.semantic + k + 0.25f);

        buffer->create();
        buffer->bind();
        buffer->bufferData(BufferObject::USAGE_STATIC_DRAW, vertices.size(), vertices.data());

        if (varyingNames.empty()) {
            // Colour alone: nothing a float program can declare, so nothing is enabled.
            RefPtr<Program> program =
                makeProgram("test/none", "#version 330 core\nin vec2 POSITION;\nvoid main() { gl_Position = vec4(POSITION, 0.0, 1.0); }\n", "");
            ASSERT_TRUE(program->compile()) << log.text();
            EXPECT_EQ(buffer->enableAttributes(*program), 0);
            buffer->unbind();
            continue;
        }

        std::string vertex = "#version 330 core\n" + declarations + "void main()\n{\n" + body + "    gl_Position = vec4(0.0);\n}\n";
        RefPtr<Program> program = makeProgram("test/layout", vertex, "");
        std::vector<const char*> varyings;
        for (const std::string& name : varyingNames)
            varyings.push_back(name.c_str());
        ASSERT_TRUE(program->compile(static_cast<int>(varyings.size()), varyings.data(), Program::FEEDBACK_INTERLEAVED))
            << log.text();

        RefPtr<Device> device = bindProgram(program);
        vao->bind();
        EXPECT_EQ(buffer->enableAttributes(*program), attributeIndex) << "colour is never declared, so never enabled";

        RefPtr<BufferObject> captured = new BufferObject(BufferObject::TARGET_TRANSFORM_FEEDBACK);
        captured->create();
        captured->bind();
        GLsizeiptr capturedSize = static_cast<GLsizeiptr>(expected.size() * sizeof(float));
        captured->bufferData(BufferObject::USAGE_STATIC_READ, capturedSize, nullptr);
        captured->bindRange(0, 0, capturedSize);
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, 0, vertexCount);
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        std::vector<float> got(expected.size(), -1.0f);
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, capturedSize, got.data());
        EXPECT_EQ(got, expected);

        for (const auto& [name, record] : program->getAttributes())
            glDisableVertexAttribArray(record.location);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
        captured->unbind();
        buffer->unbind();
    }
    vao->unbind();
    EXPECT_EQ(log.text(), "");
}
