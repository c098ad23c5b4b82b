/*
 * Checks that a uniform buffer split into equal blocks places each one at an offset GL accepts and
 * binds exactly the chosen block. One test compares computed strides and ranges with what the
 * driver reports for a binding point. The other uses three blocks as a ring: advance, map, write,
 * unmap, bind, draw, then compare the pixel with that frame's colour. Block size, count and
 * current block are set before create(), and storage is allocated while the buffer is bound.
 */
#include "ProgramFixtures.h"

#include "rend/UniformBuffer.h"
#include "rend/VertexArrayObject.h"
#include "support/TestGL.h"

#include <cstring>
#include <vector>

namespace {

// Integer division drops the remainder: 20 with multiple 256 gives 275 / 256 * 256 = 256, while 64
// with multiple 64 stays 64. Expects a non-negative value and a positive multiple.
GLintptr roundUp(GLintptr value, GLintptr multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Starts at -1, which no valid range reports, so a query that writes nothing can't pass for offset
// 0.
struct BoundRange
{
    GLint64 start = -1;
    GLint64 size = -1;
};

// Indexed query: it reports the range attached to one binding point, not the buffer on the general
// target.
BoundRange boundRange(GLuint bindingPoint)
{
    BoundRange range;
    glGetInteger64i_v(GL_UNIFORM_BUFFER_START, bindingPoint, &range.start);
    glGetInteger64i_v(GL_UNIFORM_BUFFER_SIZE, bindingPoint, &range.size);
    return range;
}

} // namespace

class UniformBufferTest : public GLTest
{
};

TEST_F(UniformBufferTest, CurrentBlockBindsItsRange)
{
    LogCapture log;
    const GLint alignment = UniformBuffer::getOffsetAlignment();
    ASSERT_GT(alignment, 0);
    // A power of two has a single bit set, so clearing its lowest set bit leaves zero.
    EXPECT_EQ(alignment & (alignment - 1), 0) << "alignment " << alignment;

    struct Case
    {
        int blockSize;
        int blockCount;
        int currentBlock;
        GLuint bindingPoint;
    };
    // 64-byte blocks need no padding under any alignment up to 64; 20-byte ones do.
    for (Case c : {Case{64, 16, 3, 2}, Case{20, 4, 3, 1}, Case{20, 4, 0, 0}}) {
        RefPtr<UniformBuffer> buffer = new UniformBuffer();
        EXPECT_EQ(buffer->getBlockSize(), 0);
        EXPECT_EQ(buffer->getBlockCount(), 0);
        EXPECT_EQ(buffer->getCurrentBlock(), 0);
        buffer->setBlockSize(c.blockSize);
        buffer->setBlockCount(c.blockCount);
        buffer->setCurrentBlock(c.currentBlock);
        // Worked out here independently of the class. With an alignment of 256, 20-byte blocks lie
        // 256 bytes apart and block 3 starts at 768.
        const GLintptr stride = roundUp(c.blockSize, alignment);
        EXPECT_EQ(buffer->getBlockStride(), stride);
        ASSERT_TRUE(buffer->create());
        buffer->bind();
        buffer->allocate(BufferObject::USAGE_STREAM_DRAW);
        buffer->unbind();
        // The last block is padded too, so the total is count times stride.
        EXPECT_EQ(buffer->getSize(), stride * c.blockCount);

        EXPECT_TRUE(buffer->bindBlock(c.bindingPoint));
        BoundRange range = boundRange(c.bindingPoint);
        EXPECT_EQ(range.start, c.currentBlock * stride)
            << "block " << c.currentBlock << " of " << c.blockSize << " bytes";
        // The bound size is the bare block size without padding; only the start follows the
        // stride.
        EXPECT_EQ(range.size, c.blockSize);
        EXPECT_EQ(range.start % alignment, 0);
    }
    // With this driver's alignment (at most 64), block 3 of 64 bytes covers bytes 192 to 255.
    if (alignment <= 64) {
        RefPtr<UniformBuffer> buffer = new UniformBuffer();
        buffer->setBlockSize(64);
        buffer->setBlockCount(16);
        buffer->setCurrentBlock(3);
        buffer->create();
        buffer->bind();
        buffer->allocate(BufferObject::USAGE_STREAM_DRAW);
        buffer->unbind();
        buffer->bindBlock(0);
        BoundRange range = boundRange(0);
        EXPECT_EQ(range.start, 192);
        EXPECT_EQ(range.start + range.size - 1, 255);
    }
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    EXPECT_EQ(log.text(), "");
}

// Five frames over three blocks make the ring wrap once. Each frame has its own colour, so drawing
// from an old or neighbouring block gives a wrong pixel.
TEST_F(UniformBufferTest, RingWrapsAndEachFrameDrawsWithItsOwnBlock)
{
    const char* vertex = R"(#version 330 core
void main()
{
    // One triangle that covers the viewport.
    vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
    const char* fragment = R"(#version 330 core
layout(std140) uniform FrameColor {
    vec4 Color;
    float Weight;
};
out vec4 fragColor;
void main() { fragColor = Color * Weight; }
)";
    LogCapture log;
    RefPtr<Program> program = makeProgram("test/ring", vertex, fragment);
    ASSERT_TRUE(program->compile()) << log.text();
    ASSERT_TRUE(program->haveUniformBlock("FrameColor"));
    const UniformBlockRecord block = program->getUniformBlock("FrameColor");
    // In std140 the vec4 takes bytes 0 to 15 and the float 16 to 19, so 20 is the least possible
    // size.
    ASSERT_GE(block.dataSize, 20);
    // For this block member, location serves as the byte offset that the copy below adds to the
    // mapped pointer.
    const GLintptr offsetWeight = program->getUniform("Weight").location;

    RefPtr<UniformBuffer> ring = new UniformBuffer();
    ring->setBlockSize(block.dataSize);
    ring->setBlockCount(3);
    // Starting at block 0 makes the first nextBlock() return 1, as expectedBlocks begins.
    ring->setCurrentBlock(0);
    ring->create();
    ring->bind();
    ring->allocate(BufferObject::USAGE_STREAM_DRAW);
    ring->unbind();
    const GLintptr stride = ring->getBlockStride();

    RefPtr<Device> device = bindProgram(program);
    RefPtr<VertexArrayObject> vao = new VertexArrayObject();
    vao->create();
    // The draw takes its corners from gl_VertexID and needs no attributes, but a core profile
    // still requires a bound vertex array.
    vao->bind();

    // Channel values k/5 read back exactly as 51 k.
    const float colors[5][3] = {
        {1.0f, 0.2f, 0.0f}, {0.0f, 1.0f, 0.4f}, {0.6f, 0.0f, 1.0f}, {0.8f, 0.8f, 0.2f}, {0.4f, 0.6f, 0.8f}};
    const int expectedBlocks[5] = {1, 2, 0, 1, 2};
    for (int frame = 0; frame < 5; ++frame) {
        // Advances before writing, so the block used by the previous frame stays untouched: 1, 2,
        // then back to 0.
        EXPECT_EQ(ring->nextBlock(), expectedBlocks[frame]) << "frame " << frame;
        ring->bind();
        // The pointer is the start of the current block, so the offsets below are relative to the
        // block and not to the whole buffer.
        auto* bytes = static_cast<uint8_t*>(ring->mapBlock());
        ASSERT_NE(bytes, nullptr);
        const float color[4] = {colors[frame][0], colors[frame][1], colors[frame][2], 1.0f};
        const float weight = 1.0f;
        std::memcpy(bytes, color, sizeof(color));
        std::memcpy(bytes + offsetWeight, &weight, sizeof(weight));
        // Must come before the draw, since GL rejects draws that read from a buffer mapped this
        // way.
        EXPECT_TRUE(ring->unmap());
        ring->unbind();

        // The block's index in the program also serves as its binding point.
        ring->bindBlock(block.index);
        BoundRange range = boundRange(block.index);
        EXPECT_EQ(range.start, expectedBlocks[frame] * stride) << "frame " << frame;

        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::vector<uint8_t> pixel = readPixels(32, 32, 1, 1);
        // Adding 0.5 rounds to nearest: 0.2 * 255 + 0.5 is 51.5, cut to 51.
        std::vector<uint8_t> want = {static_cast<uint8_t>(colors[frame][0] * 255 + 0.5f),
                                     static_cast<uint8_t>(colors[frame][1] * 255 + 0.5f),
                                     static_cast<uint8_t>(colors[frame][2] * 255 + 0.5f)};
        // Drops alpha, which the expected colour leaves out.
        pixel.resize(3);
        EXPECT_EQ(pixel, want) << "pixel (32, 32) in frame " << frame << " drawn from block " << expectedBlocks[frame];
    }
    vao->unbind();
    device = nullptr;

    // The three blocks now hold frames 3, 4 and 2, each at its aligned offset.
    const int frameInBlock[3] = {2, 3, 4};
    ring->bind();
    for (int b = 0; b < 3; ++b) {
        float stored[4] = {};
        glGetBufferSubData(GL_UNIFORM_BUFFER, b * stride, sizeof(stored), stored);
        const float* want = colors[frameInBlock[b]];
        // Exact comparison is right here: the floats were copied in and read back with no
        // conversion.
        EXPECT_EQ(std::vector<float>(stored, stored + 3), std::vector<float>(want, want + 3)) << "block " << b;
    }
    ring->unbind();
    glBindBufferBase(GL_UNIFORM_BUFFER, block.index, 0);
    EXPECT_EQ(log.text(), "");
}
