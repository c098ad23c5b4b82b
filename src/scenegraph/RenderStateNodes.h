#pragma once

#include "rend/RenderStates.h"
#include "scenegraph/State.h"
#include "scenegraph/StateSet.h"

// Fixed-function state for a subtree, one record or several; each pops what it pushed.

class BlendStateNode : public State
{
public:
    explicit BlendStateNode(const BlendState& blend) : m_blend(blend) {}
    void pushState(StateSet& stateSet) override { stateSet.pushBlendState(m_blend); }
    void popState(StateSet& stateSet) override { stateSet.popBlendState(); }

private:
    BlendState m_blend;
};

class DepthStencilStateNode : public State
{
public:
    explicit DepthStencilStateNode(const DepthStencilState& depthStencil) : m_depthStencil(depthStencil) {}
    void pushState(StateSet& stateSet) override { stateSet.pushDepthStencilState(m_depthStencil); }
    void popState(StateSet& stateSet) override { stateSet.popDepthStencilState(); }

private:
    DepthStencilState m_depthStencil;
};

class RasterizerStateNode : public State
{
public:
    explicit RasterizerStateNode(const RasterizerState& rasterizer) : m_rasterizer(rasterizer) {}
    void pushState(StateSet& stateSet) override { stateSet.pushRasterizerState(m_rasterizer); }
    void popState(StateSet& stateSet) override { stateSet.popRasterizerState(); }

private:
    RasterizerState m_rasterizer;
};

// Note the argument order: depth-stencil first, although blend is pushed first.
class BlendDepthStencilStateNode : public State
{
public:
    BlendDepthStencilStateNode(const DepthStencilState& depthStencil, const BlendState& blend)
        : m_blend(blend), m_depthStencil(depthStencil)
    {
    }
    void pushState(StateSet& stateSet) override
    {
        stateSet.pushBlendState(m_blend);
        stateSet.pushDepthStencilState(m_depthStencil);
    }
    void popState(StateSet& stateSet) override
    {
        stateSet.popBlendState();
        stateSet.popDepthStencilState();
    }

private:
    BlendState m_blend;
    DepthStencilState m_depthStencil;
};

class AllStatesNode : public State
{
public:
    AllStatesNode(const DepthStencilState& depthStencil, const BlendState& blend, const RasterizerState& rasterizer)
        : m_blend(blend), m_depthStencil(depthStencil), m_rasterizer(rasterizer)
    {
    }
    void pushState(StateSet& stateSet) override
    {
        stateSet.pushBlendState(m_blend);
        stateSet.pushDepthStencilState(m_depthStencil);
        stateSet.pushRasterizerState(m_rasterizer);
    }
    void popState(StateSet& stateSet) override
    {
        stateSet.popBlendState();
        stateSet.popDepthStencilState();
        stateSet.popRasterizerState();
    }

private:
    BlendState m_blend;
    DepthStencilState m_depthStencil;
    RasterizerState m_rasterizer;
};
