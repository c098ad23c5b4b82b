#include "rend/UniformBuffer.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"

void UniformBuffer::setCurrentBlock(int block)
{
    ASSERT(block >= 0 && (block < m_blockCount || m_blockCount == 0),
           "pick a block below the count given to the buffer");
    m_currentBlock = block;
}

int UniformBuffer::nextBlock()
{
    ASSERT(m_blockCount > 0, "give the buffer a block count before stepping through its blocks");
    m_currentBlock = (m_currentBlock + 1) % m_blockCount;
    return m_currentBlock;
}

GLint UniformBuffer::getOffsetAlignment()
{
    // A property of the context, asked once; every context of a run is made alike.
    static GLint alignment = 0;
    if (alignment <= 0) {
        glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
        CHECK_GL_ERROR();
        if (alignment <= 0)
            alignment = 256;
    }
    return alignment;
}

GLintptr UniformBuffer::getBlockStride() const
{
    GLintptr alignment = getOffsetAlignment();
    return (m_blockSize + alignment - 1) / alignment * alignment;
}

GLintptr UniformBuffer::getBlockOffset(int block) const
{
    return getBlockStride() * block;
}

bool UniformBuffer::allocate(int usage)
{
    int blockSize = m_blockSize;
    int blockCount = m_blockCount;
    ASSERT(blockSize > 0, "set the block size before allocate()");
    ASSERT(blockCount > 0, "set the block count before allocate()");
    return bufferData(usage, getStorageSize(), nullptr);
}

bool UniformBuffer::bindBlock(GLuint bindingPoint)
{
    int blockSize = m_blockSize;
    ASSERT(blockSize > 0, "set the block size and allocate() before binding a block");
    GLintptr offset = getBlockOffset(m_currentBlock);
    ASSERT(offset + blockSize <= getSize(), "allocate() room for every block before binding one");
    return bindRange(bindingPoint, offset, blockSize);
}

void* UniformBuffer::mapBlock()
{
    int blockSize = m_blockSize;
    ASSERT(blockSize > 0, "set the block size and allocate() before mapping a block");
    return mapRange(getBlockOffset(m_currentBlock), m_blockSize);
}
