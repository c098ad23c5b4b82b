#pragma once

#include "post/MultiPassEngine.h"

#include "math/Mat4.h"
#include "rend/Program.h"

// Camera motion blur in one pass into the destination: the scene depth places each pixel,
// the current matrix takes it back to the world and the previous one to where it was last
// frame. With both matrices left at identity the pass is a plain copy.
class MotionBlurEngine : public MultiPassEngine
{
public:
    // One set: "color_buffer" on the scene colour, "depth_buffer" on the scene depth.
    static constexpr size_t SAMPLER_SETS = 1;

    explicit MotionBlurEngine(const RefPtr<Program>& program) : m_blurProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord&) override {}
    void writeSettings(CompositeRecord&) const override {}

    void setMatrices(const Mat4& previous, const Mat4& current)
    {
        m_previousMatrix = previous;
        m_currentMatrix = current;
    }

private:
    RefPtr<Program> m_blurProgram;
    Mat4 m_previousMatrix;
    Mat4 m_currentMatrix;
};
