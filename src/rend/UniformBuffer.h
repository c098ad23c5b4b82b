#pragma once

#include "rend/BufferObject.h"

// A ring of equally sized uniform blocks. The owner sets block size and count, then
// creates and allocates; binding uses the current block. Blocks start at multiples of
// the driver's uniform-buffer offset alignment, so every block can be bound by range.
class UniformBuffer : public BufferObject
{
public:
    UniformBuffer() : BufferObject(TARGET_UNIFORM) {}

    void setBlockSize(int bytes) { m_blockSize = bytes; }
    int getBlockSize() const { return m_blockSize; }
    void setBlockCount(int count) { m_blockCount = count; }
    int getBlockCount() const { return m_blockCount; }
    void setCurrentBlock(int block);
    int getCurrentBlock() const { return m_currentBlock; }
    // Moves to the next block, back to block 0 after the last.
    int nextBlock();

    // Distance between block starts: the block size rounded up to the offset alignment.
    GLintptr getBlockStride() const;
    GLintptr getBlockOffset(int block) const;
    // Bytes the whole ring needs.
    GLsizeiptr getStorageSize() const { return getBlockStride() * m_blockCount; }

    // Sizes the bound buffer for the whole ring with no contents.
    bool allocate(int usage);
    // Binds the current block's range to a uniform-block binding point.
    bool bindBlock(GLuint bindingPoint);
    // Write-only mapping of the current block of the bound buffer.
    void* mapBlock();

    // GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT of the current context.
    static GLint getOffsetAlignment();

private:
    int m_blockSize = 0;
    int m_blockCount = 0;
    int m_currentBlock = 0;
};
