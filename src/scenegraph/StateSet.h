#pragma once

#include "rend/Device.h"
#include "core/Object.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/RenderStates.h"
#include "rend/SamplerSet.h"

#include <vector>

// The render-state stacks of one draw. State nodes push and pop here; the value that becomes
// current goes to the device, whose caches drop what did not change.
class StateSet : public Object
{
public:
    StateSet();
    ~StateSet() override;

    void setDevice(const RefPtr<Device>& device) { m_device = device; }
    RefPtr<Device>& getDevice() { return m_device; }

    // Empties every stack and installs the three defaults, on the stacks and on the device.
    // Runs before every draw; the pushes below need it.
    void reset();

    void pushBlendState(const BlendState& state);
    void popBlendState();
    void pushDepthStencilState(const DepthStencilState& state);
    void popDepthStencilState();
    void pushRasterizerState(const RasterizerState& state);
    void popRasterizerState();

    void pushProgram(const RefPtr<Program>& program);
    // The program below becomes current again, if there is one.
    void popProgram();
    // The program the matrices of a drawable are computed for; null when none was pushed.
    Program* getProgram() const { return m_programs.empty() ? nullptr : m_programs.back().get(); }

    void pushSamplerSet(const RefPtr<SamplerSet>& samplerSet);
    void popSamplerSet();

    // While set, program nodes that carry an alternate program (shadow passes) push that one.
    bool getUseAlternatePrograms() const { return m_useAlternatePrograms; }
    void setUseAlternatePrograms(bool use) { m_useAlternatePrograms = use; }

    const BlendState& getDefaultBlendState() const { return m_defaultBlendState; }
    const DepthStencilState& getDefaultDepthStencilState() const { return m_defaultDepthStencilState; }
    const RasterizerState& getDefaultRasterizerState() const { return m_defaultRasterizerState; }
    size_t getBlendDepth() const { return m_blendStates.size(); }
    size_t getDepthStencilDepth() const { return m_depthStencilStates.size(); }
    size_t getRasterizerDepth() const { return m_rasterizerStates.size(); }
    size_t getProgramDepth() const { return m_programs.size(); }
    size_t getSamplerSetDepth() const { return m_samplerSets.size(); }

private:
    RefPtr<Device> m_device;
    std::vector<BlendState> m_blendStates;
    std::vector<DepthStencilState> m_depthStencilStates;
    std::vector<RasterizerState> m_rasterizerStates;
    std::vector<RefPtr<SamplerSet>> m_samplerSets;
    std::vector<RefPtr<Program>> m_programs;
    bool m_useAlternatePrograms = false;
    BlendState m_defaultBlendState;
    DepthStencilState m_defaultDepthStencilState;
    RasterizerState m_defaultRasterizerState;
};
