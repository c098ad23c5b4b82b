#pragma once

#include "rend/BufferObject.h"

// Indices of 2 bytes (the default) or 4 bytes; the owner sets the size before uploading.
class IndexBuffer : public BufferObject
{
public:
    IndexBuffer() : BufferObject(TARGET_ELEMENT_ARRAY) {}

    void setIndexSize(int bytes) { m_indexSize = bytes; }
    int getIndexSize() const { return m_indexSize; }
    // Any size other than 2 draws as 32-bit indices.
    GLenum getNativeIndexType() const { return m_indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }
    int getDrawIndexSize() const { return m_indexSize == 2 ? 2 : 4; }

private:
    int m_indexSize = 2;
};
