#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

// Separable blur for depth of field: every pass blurs across into the temporary target,
// then down into the destination. The first pass reads the scene, later ones the
// previous result.
class BlurEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the scene colour, on the temporary's colour, on the destination's colour.
    static constexpr size_t SAMPLER_SETS = 3;

    explicit BlurEngine(const RefPtr<Program>& program) : m_blurProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord&) override {}
    void writeSettings(CompositeRecord&) const override {}

private:
    RefPtr<Program> m_blurProgram;
};
