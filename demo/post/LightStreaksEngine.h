#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Program.h"

#include <array>

// Star-shaped streaks from the bright parts: every pass draws a four-tap directional
// blur along direction A, then adds one along direction B, with the tap spacing growing
// by two texels a pass. The colour weighs what the first pass reads from the scene
// (threshold in rgb, gain in alpha). Passes go in pairs (temporary, then destination),
// so an odd count runs one more.
class LightStreaksEngine : public MultiPassEngine
{
public:
    // Sets: "tex" on the scene colour, on the temporary's colour, on the destination's colour.
    static constexpr size_t SAMPLER_SETS = 3;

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
