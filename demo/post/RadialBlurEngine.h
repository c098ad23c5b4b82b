#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

#include <array>

// Light shafts: the scene at the targets' size (a quarter of the window's each way) weighted
// by the colour (threshold in rgb, gain in alpha), then passes that gather the picture along
// the way to a screen-space origin, into the temporary target and again into the destination.
class RadialBlurEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the temporary's colour, on the destination's colour; the scene comes
    // through setDownsample.
    static constexpr size_t SAMPLER_SETS = 2;

    explicit RadialBlurEngine(const RefPtr<Program>& program) : m_blurProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord& record) override;
    void writeSettings(CompositeRecord& record) const override;

    // In the unit square of the screen, (0, 0) at the bottom left.
    void setOrigin(float x, float y) { m_origin = {x, y}; }
    const std::array<float, 2>& getOrigin() const { return m_origin; }
    void setColor(const std::array<float, 4>& color) { m_color = color; }
    const std::array<float, 4>& getColor() const { return m_color; }

private:
    RefPtr<Program> m_blurProgram;
    std::array<float, 4> m_color = CompositeRecord().radialColor;
    std::array<float, 2> m_origin = CompositeRecord().radialOrigin;
    std::array<float, 2> m_params = {CompositeRecord().radialParam1, CompositeRecord().radialParam2};
};
