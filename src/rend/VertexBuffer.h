#pragma once

#include "rend/BufferObject.h"

class Program;

// Interleaved vertices with a layout of up to five attributes, each named by its
// semantic (see VertexSemantic.h). Set the stride first, then add the attributes.
class VertexBuffer : public BufferObject
{
public:
    static constexpr int MAX_VERTEX_ATTRIBUTES = 5;

    struct Attribute
    {
        int semantic = 0;
        int offset = 0;
        // Kept for reference: drawing takes count and type from the program's declaration.
        int components = 0;
    };

    VertexBuffer() : BufferObject(TARGET_ARRAY) {}

    void setStride(int stride);
    int getStride() const { return m_stride; }
    // False, and nothing added, for an offset below 0 or beyond the stride.
    // A sixth attribute stops the program.
    bool addAttribute(int semantic, int offset, int components);
    int getAttributeCount() const { return m_attributeCount; }
    const Attribute& getAttribute(int i) const;

    // Points the program's inputs at this buffer (bound to GL_ARRAY_BUFFER) and enables
    // them, using the count and type the program declares. Attributes the program lacks
    // are skipped. Returns how many were enabled; `locations` (when given) receives their
    // locations as a bit mask. Pointers and enables already in place cost no GL call.
    int enableAttributes(const Program& program, uint32_t* locations = nullptr) const;

private:
    Attribute m_attributes[MAX_VERTEX_ATTRIBUTES];
    int m_attributeCount = 0;
    int m_stride = 0;
};
