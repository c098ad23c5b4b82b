#pragma once

#include "core/RefPtr.h"
#include "rend/SamplerSet.h"
#include "scenegraph/State.h"

// Binds a set of textures for its subtree; the enclosing set comes back after it.
class SamplerSetNode : public State
{
public:
    explicit SamplerSetNode(const RefPtr<SamplerSet>& samplerSet) : m_samplerSet(samplerSet) {}

    void pushState(StateSet& stateSet) override;
    void popState(StateSet& stateSet) override;

    const RefPtr<SamplerSet>& getSamplerSet() const { return m_samplerSet; }

private:
    RefPtr<SamplerSet> m_samplerSet;
};
