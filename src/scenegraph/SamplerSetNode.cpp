#include "scenegraph/SamplerSetNode.h"

#include "scenegraph/StateSet.h"

void SamplerSetNode::pushState(StateSet& stateSet)
{
    stateSet.pushSamplerSet(m_samplerSet);
}

void SamplerSetNode::popState(StateSet& stateSet)
{
    stateSet.popSamplerSet();
}
