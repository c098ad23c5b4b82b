#pragma once

#include "rend/RenderStates.h"

// The render-state records the machine parts' branches are made of.
namespace PartStates {

// Blending on draw buffer 0 with these colour factors, adding, alpha factors zero.
inline BlendState blending(int32_t source, int32_t destination)
{
    BlendState state;
    state.enabled = true;
    state.op = BLEND_OP_ADD;
    state.srcColor = source;
    state.dstColor = destination;
    state.srcAlpha = state.dstAlpha = BLEND_ZERO;
    state.targetMask = 1;
    return state;
}

// Neither tested nor written.
inline DepthStencilState depthOff()
{
    DepthStencilState state;
    state.depthEnable = false;
    state.depthWrite = false;
    return state;
}

// Domes on the far plane, drawn after the opaque scene: only where nothing else was drawn
// (the depth there is still the cleared 1), so they shade no pixel the scene covers.
inline DepthStencilState behindEverything()
{
    DepthStencilState state;
    state.depthEnable = true;
    state.depthWrite = false;
    state.depthFunc = CMP_LEQUAL;
    return state;
}

// Tested, not written: light added over the scene.
inline DepthStencilState depthTestedOnly(int32_t comparison = CMP_LESS)
{
    DepthStencilState state;
    state.depthEnable = true;
    state.depthWrite = false;
    state.depthFunc = comparison;
    return state;
}

inline RasterizerState noCulling()
{
    RasterizerState state;
    state.cullEnable = false;
    return state;
}

} // namespace PartStates
