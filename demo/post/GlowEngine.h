#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

#include <array>

// The blur of the bright parts of the picture: the blur's passes, with the glow colour
// weighting the very first draw only (threshold in rgb, gain in alpha); later draws get
// (0, 0, 0, 1), which leaves what they read as it is.
class GlowEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the scene colour, on the temporary's colour, on the destination's colour.
    static constexpr size_t SAMPLER_SETS = 3;

    explicit GlowEngine(const RefPtr<Program>& program) : m_glowProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord& record) override { m_color = record.glowColor; }
    void writeSettings(CompositeRecord& record) const override { record.glowColor = m_color; }

    void setColor(const std::array<float, 4>& color) { m_color = color; }
    const std::array<float, 4>& getColor() const { return m_color; }

private:
    RefPtr<Program> m_glowProgram;
    std::array<float, 4> m_color = CompositeRecord().glowColor;
};
