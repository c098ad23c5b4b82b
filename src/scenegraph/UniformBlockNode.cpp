#include "scenegraph/UniformBlockNode.h"

#include "core/Assert.h"

void UniformBlockNode::pushState(StateSet&)
{
    ASSERT(m_uniforms != 0);
    const int blockSize = m_uniforms->getBlockSize();
    ASSERT(blockSize > 0);
    m_uniforms->bindBlock(GLuint(m_bindingPoint));
}

void MultipleUniformBlockNode::addUniformBlock(const RefPtr<UniformBuffer>& uniforms, int bindingPoint)
{
    ASSERT(uniforms != 0);
    m_blocks.emplace_back(uniforms, bindingPoint);
}

void MultipleUniformBlockNode::pushState(StateSet&)
{
    for (auto& [uniforms, bindingPoint] : m_blocks) {
        const int blockSize = uniforms->getBlockSize();
        ASSERT(blockSize > 0);
        uniforms->bindBlock(GLuint(bindingPoint));
    }
}
