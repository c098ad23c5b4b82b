#include "scenegraph/StateSet.h"

#include "core/Assert.h"
#include "rend/Device.h"

StateSet::StateSet()
{
    // Scenes draw with depth testing on; everything else starts as the device resets it.
    m_defaultDepthStencilState.depthEnable = true;
    m_defaultDepthStencilState.depthFunc = CMP_LEQUAL;
}

StateSet::~StateSet() = default;

void StateSet::reset()
{
    ASSERT(m_device != 0, "give the state set the device it draws through");
    m_blendStates.clear();
    m_depthStencilStates.clear();
    m_rasterizerStates.clear();
    m_samplerSets.clear();
    m_programs.clear();
    m_blendStates.push_back(m_defaultBlendState);
    m_depthStencilStates.push_back(m_defaultDepthStencilState);
    m_rasterizerStates.push_back(m_defaultRasterizerState);
    m_device->setBlendState(m_defaultBlendState);
    m_device->setDepthStencilState(m_defaultDepthStencilState);
    m_device->setRasterizerState(m_defaultRasterizerState);
}

void StateSet::pushBlendState(const BlendState& state)
{
    ASSERT(!m_blendStates.empty(), "reset() the state set before pushing states");
    m_blendStates.push_back(state);
    m_device->setBlendState(state);
}

void StateSet::popBlendState()
{
    ASSERT(!m_blendStates.empty(), "every pop needs its push: a node popped more than it pushed");
    m_blendStates.pop_back();
    if (!m_blendStates.empty())
        m_device->setBlendState(m_blendStates.back());
}

void StateSet::pushDepthStencilState(const DepthStencilState& state)
{
    ASSERT(!m_depthStencilStates.empty(), "reset() the state set before pushing states");
    m_depthStencilStates.push_back(state);
    m_device->setDepthStencilState(state);
}

void StateSet::popDepthStencilState()
{
    ASSERT(!m_depthStencilStates.empty(), "every pop needs its push: a node popped more than it pushed");
    m_depthStencilStates.pop_back();
    if (!m_depthStencilStates.empty())
        m_device->setDepthStencilState(m_depthStencilStates.back());
}

void StateSet::pushRasterizerState(const RasterizerState& state)
{
    ASSERT(!m_rasterizerStates.empty(), "reset() the state set before pushing states");
    m_rasterizerStates.push_back(state);
    m_device->setRasterizerState(state);
}

void StateSet::popRasterizerState()
{
    ASSERT(!m_rasterizerStates.empty(), "every pop needs its push: a node popped more than it pushed");
    m_rasterizerStates.pop_back();
    if (!m_rasterizerStates.empty())
        m_device->setRasterizerState(m_rasterizerStates.back());
}

void StateSet::pushProgram(const RefPtr<Program>& program)
{
    m_programs.push_back(program);
    m_device->setProgram(program);
}

void StateSet::popProgram()
{
    if (m_programs.empty())
        return;
    m_programs.pop_back();
    if (!m_programs.empty())
        m_device->setProgram(m_programs.back());
}

void StateSet::pushSamplerSet(const RefPtr<SamplerSet>& samplerSet)
{
    m_samplerSets.push_back(samplerSet);
    m_device->setSamplerSet(samplerSet);
}

void StateSet::popSamplerSet()
{
    if (m_samplerSets.empty())
        return;
    m_samplerSets.pop_back();
    if (!m_samplerSets.empty())
        m_device->setSamplerSet(m_samplerSets.back());
}
