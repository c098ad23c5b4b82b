#include "scenegraph/UniformBlockNode.h"

#include "core/Assert.h"

void UniformBlockNode::pushState(StateSet&)
{
    ASSERT(m_uniforms != 0, "give the node the uniform buffer it binds");
    const int blockSize = m_uniforms->getBlockSize();
    ASSERT(blockSize > 0, "set the uniform buffer's block size and allocate() it");
    m_uniforms->bindBlock(GLuint(m_bindingPoint));
}

void MultipleUniformBlockNode::addUniformBlock(const RefPtr<UniformBuffer>& uniforms, int bindingPoint)
{
    ASSERT(uniforms != 0, "pass the uniform buffer to bind");
    m_blocks.emplace_back(uniforms, bindingPoint);
}

void MultipleUniformBlockNode::pushState(StateSet&)
{
    for (auto& [uniforms, bindingPoint] : m_blocks) {
        const int blockSize = uniforms->getBlockSize();
        ASSERT(blockSize > 0, "set each uniform buffer's block size and allocate() it");
        uniforms->bindBlock(GLuint(bindingPoint));
    }
}
