#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

// Ambient occlusion from the scene depth in one full-screen pass. The engine only hands
// the shader its parameters; the estimate itself lives in the shader.
class SSAOEngine : public MultiPassEngine
{
public:
    // One set: "depth_buffer" on the scene depth.
    static constexpr size_t SAMPLER_SETS = 1;

    explicit SSAOEngine(const RefPtr<Program>& program) : m_ssaoProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord& record) override;
    void writeSettings(CompositeRecord& record) const override;

    // Far must lie beyond near: the depth is linearised with both.
    void setCameraRange(float nearZ, float farZ);
    float getNear() const { return m_near; }
    float getFar() const { return m_far; }

private:
    RefPtr<Program> m_ssaoProgram;
    float m_near = CompositeRecord().ssaoNear;
    float m_far = CompositeRecord().ssaoFar;
    float m_radius = CompositeRecord().ssaoRadius;
    float m_attBias = CompositeRecord().ssaoAttenuationBias;
    float m_attScale = CompositeRecord().ssaoAttenuationScale;
    float m_attPower = CompositeRecord().ssaoAttenuationPower;
    float m_depthScale = CompositeRecord().ssaoDepthScale;
};
