/*
 * Drives the buffer wrappers and then asks GL itself what arrived: the bound name, the usage hint,
 * the stored bytes and whether the name still exists. The order in the tests is the one the
 * wrappers need: create gives the name, bind makes it current, and uploads and mappings act on the
 * bound buffer. Calls without a name or with a zero size must stop on an assertion. The choice of
 * index type is checked without creating a GL buffer.
 */
#include "ProgramFixtures.h"

#include "rend/IndexBuffer.h"
#include "rend/UniformBuffer.h"
#include "rend/VertexBuffer.h"
#include "support/TestGL.h"

#include <cstring>
#include <vector>

namespace {

// Reads through the buffer's own target and leaves that target unbound, so a caller that goes on
// working with the buffer must bind it again. The range has to lie inside the uploaded size, or GL
// reports an error and the bytes stay zero.
std::vector<uint8_t> readBack(BufferObject& buffer, GLintptr offset, GLsizeiptr size)
{
    std::vector<uint8_t> bytes(size);
    buffer.bind();
    glGetBufferSubData(buffer.getNativeTarget(), offset, size, bytes.data());
    buffer.unbind();
    return bytes;
}

} // namespace

// Adds nothing to GLTest but a suite name of its own.
class BufferObjectTest : public GLTest
{
};

TEST_F(BufferObjectTest, EachKindBindsItsTargetAndUploadsWithEveryUsage)
{
    struct Case
    {
        // The counted reference keeps each buffer alive while its case is checked.
        RefPtr<BufferObject> buffer;
        GLenum target;
        // The query that returns the name bound to the target, which GL keeps under a different
        // constant.
        GLenum binding;
    };
    RefPtr<BufferObject> packBuffer = new BufferObject(BufferObject::TARGET_PIXEL_PACK);
    for (const Case& c : {Case{new VertexBuffer(), GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING},
                          Case{new IndexBuffer(), GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING},
                          Case{new UniformBuffer(), GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING},
                          Case{packBuffer, GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING}}) {
        // Target and default usage are known before create, without a GL name.
        EXPECT_EQ(c.buffer->getNativeTarget(), c.target);
        EXPECT_EQ(c.buffer->getUsage(), BufferObject::USAGE_STATIC_DRAW);
        ASSERT_TRUE(c.buffer->create());
        EXPECT_FALSE(c.buffer->create()) << "a second create keeps the first name";
        ASSERT_NE(c.buffer->getID(), 0u);
        c.buffer->bind();
        GLint bound = 0;
        glGetIntegerv(c.binding, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), c.buffer->getID());
        c.buffer->unbind();
        glGetIntegerv(c.binding, &bound);
        EXPECT_EQ(bound, 0);
    }

    // Indexed by the usage constants, so the order has to match theirs: stream, static, dynamic,
    // each as draw, read, copy.
    const GLenum nativeUsages[] = {GL_STREAM_DRAW, GL_STREAM_READ,  GL_STREAM_COPY,  GL_STATIC_DRAW, GL_STATIC_READ,
                                   GL_STATIC_COPY, GL_DYNAMIC_DRAW, GL_DYNAMIC_READ, GL_DYNAMIC_COPY};
    RefPtr<VertexBuffer> buffer = new VertexBuffer();
    buffer->create();
    for (int usage = 0; usage < BufferObject::USAGE_COUNT; ++usage) {
        // The last byte changes with every round, so contents left from the previous upload would
        // not pass.
        const uint8_t bytes[6] = {1, 2, 3, 4, 5, static_cast<uint8_t>(usage)};
        buffer->bind();
        EXPECT_TRUE(buffer->bufferData(usage, sizeof(bytes), bytes));
        GLint native = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &native);
        buffer->unbind();
        EXPECT_EQ(static_cast<GLenum>(native), nativeUsages[usage]) << "usage " << usage;
        EXPECT_EQ(buffer->getUsage(), usage);
        EXPECT_EQ(buffer->getSize(), 6);
        EXPECT_EQ(readBack(*buffer, 0, 6), std::vector<uint8_t>(bytes, bytes + 6));
    }
}

TEST_F(BufferObjectTest, MappedWritesReachTheBufferAndTheNameGoesWithTheLastReference)
{
    LogCapture log;
    RefPtr<IndexBuffer> buffer = new IndexBuffer();
    buffer->create();
    buffer->bind();
    // Allocates 8 bytes, room for four 16-bit indices, without filling them.
    buffer->bufferData(BufferObject::USAGE_DYNAMIC_DRAW, 8, nullptr);
    auto* whole = static_cast<uint16_t*>(buffer->map());
    ASSERT_NE(whole, nullptr);
    for (uint16_t i = 0; i < 4; ++i)
        whole[i] = static_cast<uint16_t>(100 + i);
    EXPECT_TRUE(buffer->unmap());
    // Offset and length are in bytes: 4 / 2 = 2, so this maps the third index alone and 102
    // becomes 7.
    auto* part = static_cast<uint16_t*>(buffer->mapRange(4, 2));
    ASSERT_NE(part, nullptr);
    *part = 7;
    EXPECT_TRUE(buffer->unmap());
    buffer->unbind();
    std::vector<uint8_t> bytes = readBack(*buffer, 0, 8);
    uint16_t indices[4];
    std::memcpy(indices, bytes.data(), 8);
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 4), (std::vector<uint16_t>{100, 101, 7, 103}));

    // Kept aside because the wrapper is gone by the time the name is checked again.
    GLuint name = buffer->getID();
    EXPECT_TRUE(glIsBuffer(name));
    buffer = nullptr;
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_EQ(log.text(), "");
}

TEST_F(BufferObjectTest, MisuseStops)
{
    RefPtr<VertexBuffer> unnamed = new VertexBuffer();
    EXPECT_STOPS_WITH(unnamed->bind(), "m_objectID");
    EXPECT_STOPS_WITH(unnamed->map(), "m_objectID");
    // This buffer has a name, so the stops below come from the zero sizes.
    RefPtr<UniformBuffer> named = new UniformBuffer();
    named->create();
    EXPECT_STOPS_WITH(named->bindRange(0, 0, 0), "size > 0");
    EXPECT_STOPS_WITH(named->bindBlock(0), "blockSize > 0");
}

TEST_F(BufferObjectTest, IndexSizeSelectsTheIndexType)
{
    IndexBuffer buffer;
    EXPECT_EQ(buffer.getIndexSize(), 2);
    struct Case
    {
        int size;
        GLenum type;
        int drawSize;
    };
    // Size 1 is expected to fall back to 32-bit indices and to report 4 as its draw size.
    for (Case c : {Case{2, GL_UNSIGNED_SHORT, 2}, Case{4, GL_UNSIGNED_INT, 4}, Case{1, GL_UNSIGNED_INT, 4}}) {
        buffer.setIndexSize(c.size);
        EXPECT_EQ(buffer.getNativeIndexType(), c.type) << c.size;
        EXPECT_EQ(buffer.getDrawIndexSize(), c.drawSize) << c.size;
    }
}
