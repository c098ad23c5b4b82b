#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

#include <array>

// Star-shaped streaks from the bright parts: the scene at the targets' size (a quarter of the
// window's each way) weighted by the colour (threshold in rgb, gain in alpha), then passes that
// draw a four-tap directional blur along direction A and add one along direction B, the tap
// spacing growing by two texels a pass. Passes go in pairs (temporary, then destination), so
// an odd count runs one more.
class LightStreaksEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the temporary's colour, on the destination's colour; the scene comes
    // through setDownsample.
    static constexpr size_t SAMPLER_SETS = 2;

    explicit LightStreaksEngine(const RefPtr<Program>& program) : m_lightStreaksProgram(program) {}

    void apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses) override;
    void readSettings(const CompositeRecord& record) override;
    void writeSettings(CompositeRecord& record) const override;

private:
    void drawStreaks(RefPtr<Device>& device, const RefPtr<SamplerSet>& source, const float texel[2], float spacing,
                     const float* color);

    RefPtr<Program> m_lightStreaksProgram;
    std::array<float, 2> m_directionA = CompositeRecord().streaksDirectionA;
    std::array<float, 2> m_directionB = CompositeRecord().streaksDirectionB;
    std::array<float, 4> m_weightsA = CompositeRecord().streaksWeightsA;
    std::array<float, 4> m_weightsB = CompositeRecord().streaksWeightsB;
    std::array<float, 4> m_color = CompositeRecord().streaksColor;
};
