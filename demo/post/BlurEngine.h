#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

// Separable blur for depth of field: the scene at the targets' size (a quarter of the
// window's each way), then rounds that blur across into the temporary target and down into
// the destination.
class BlurEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the temporary's colour, on the destination's colour; the scene comes
    // through setDownsample.
    static constexpr size_t SAMPLER_SETS = 2;

    explicit BlurEngine(const RefPtr<Program>& program) : m_blurProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord&) override {}
    void writeSettings(CompositeRecord&) const override {}

private:
    RefPtr<Program> m_blurProgram;
};
