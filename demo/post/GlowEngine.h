#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

#include <array>

// The blur of the bright parts of the picture: the scene at the targets' size (a quarter of
// the window's each way) weighted by the glow colour (threshold in rgb, gain in alpha), then
// the blur's rounds, which leave what they read as it is.
class GlowEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the temporary's colour, on the destination's colour; the scene comes
    // through setDownsample.
    static constexpr size_t SAMPLER_SETS = 2;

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
