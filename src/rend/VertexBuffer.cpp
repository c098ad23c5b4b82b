#include "rend/VertexBuffer.h"

#include "core/Assert.h"
#include "rend/GLBindings.h"
#include "rend/Program.h"
#include "formats/VertexSemantic.h"

#include <cstdint>

void VertexBuffer::setStride(int stride)
{
    ASSERT(stride > 0);
    m_stride = stride;
}

bool VertexBuffer::addAttribute(int semantic, int offset, int components)
{
    ASSERT(m_attributeCount < MAX_VERTEX_ATTRIBUTES);
    if (offset < 0 || offset > m_stride)
        return false;
    m_attributes[m_attributeCount++] = Attribute{semantic, offset, components};
    return true;
}

const VertexBuffer::Attribute& VertexBuffer::getAttribute(int i) const
{
    ASSERT(i >= 0 && i < m_attributeCount);
    return m_attributes[i];
}

int VertexBuffer::enableAttributes(const Program& program, uint32_t* locations) const
{
    ASSERT(m_stride > 0);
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
