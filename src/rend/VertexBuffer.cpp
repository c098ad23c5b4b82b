#include "rend/VertexBuffer.h"

#include "core/Assert.h"
#include "rend/GLBindings.h"
#include "rend/Program.h"
#include "formats/VertexSemantic.h"

#include <cstdint>

void VertexBuffer::setStride(int stride)
{
    ASSERT(stride > 0, "give the vertex its size in bytes");
    m_stride = stride;
}

bool VertexBuffer::addAttribute(int semantic, int offset, int components)
{
    ASSERT(m_attributeCount < MAX_VERTEX_ATTRIBUTES, "a vertex holds at most MAX_VERTEX_ATTRIBUTES attributes");
    if (offset < 0 || offset > m_stride)
        return false;
    m_attributes[m_attributeCount++] = Attribute{semantic, offset, components};
    return true;
}

const VertexBuffer::Attribute& VertexBuffer::getAttribute(int i) const
{
    ASSERT(i >= 0 && i < m_attributeCount, "ask for an attribute below getAttributeCount()");
    return m_attributes[i];
}

int VertexBuffer::enableAttributes(const Program& program, uint32_t* locations) const
{
    ASSERT(m_stride > 0, "setStride() before drawing from the buffer");
    int enabled = 0;
    uint32_t mask = 0;
    for (int i = 0; i < m_attributeCount; ++i) {
        const Attribute& attribute = m_attributes[i];
        if (!program.haveAttribute(attribute.semantic))
            continue;
        const AttributeRecord& input = program.getAttribute(attribute.semantic);
        const GLuint location = static_cast<GLuint>(input.location);
        GLBindings::vertexAttribPointer(location, input.components, input.baseType, m_stride,
                                        static_cast<std::uintptr_t>(attribute.offset));
        GLBindings::enableVertexAttribArray(location, true);
        mask |= 1u << location;
        ++enabled;
    }
    if (locations)
        *locations = mask;
    return enabled;
}
