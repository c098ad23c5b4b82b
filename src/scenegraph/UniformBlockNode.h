#pragma once

#include "core/RefPtr.h"
#include "rend/UniformBuffer.h"
#include "scenegraph/State.h"

#include <utility>
#include <vector>

// Binds the current block of a uniform ring to a binding point. Nothing is undone on the way
// out: the next binding to the same point replaces it.
class UniformBlockNode : public State
{
public:
    UniformBlockNode(int bindingPoint, const RefPtr<UniformBuffer>& uniforms)
        : m_uniforms(uniforms), m_bindingPoint(bindingPoint)
    {
    }

    void pushState(StateSet& stateSet) override;
    void popState(StateSet&) override {}

private:
    RefPtr<UniformBuffer> m_uniforms;
    int m_bindingPoint;
};

// Several uniform blocks at once, bound in the order they were added.
class MultipleUniformBlockNode : public State
{
public:
    MultipleUniformBlockNode() = default;

    void addUniformBlock(const RefPtr<UniformBuffer>& uniforms, int bindingPoint);
    int getUniformBlockCount() const { return static_cast<int>(m_blocks.size()); }

    void pushState(StateSet& stateSet) override;
    void popState(StateSet&) override {}

private:
    std::vector<std::pair<RefPtr<UniformBuffer>, int>> m_blocks;
};
