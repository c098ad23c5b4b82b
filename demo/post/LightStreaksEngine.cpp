/*
 * Builds light streaks by drawing back and forth between two targets. apply shrinks the
 * colour-weighted scene, then calls drawStreaks for the temporary and the destination in turn,
 * each reading what the other received and spreading it further. The directions and weights come
 * from the settings record and stay the same through all passes.
 */
#include "post/LightStreaksEngine.h"

#include "core/Assert.h"

namespace {

} // namespace

void LightStreaksEngine::readSettings(const CompositeRecord& record)
{
    m_color = record.streaksColor;
    m_directionA = record.streaksDirectionA;
    m_directionB = record.streaksDirectionB;
    m_weightsA = record.streaksWeightsA;
    m_weightsB = record.streaksWeightsB;
}

// Mirrors readSettings field by field; a setting missing from either one would be lost when a
// record is loaded and saved again.
void LightStreaksEngine::writeSettings(CompositeRecord& record) const
{
    record.streaksColor = m_color;
    record.streaksDirectionA = m_directionA;
    record.streaksDirectionB = m_directionB;
    record.streaksWeightsA = m_weightsA;
    record.streaksWeightsB = m_weightsB;
}

void LightStreaksEngine::drawStreaks(RefPtr<Device>& device, const RefPtr<SamplerSet>& source, const float texel[2],
                                     float spacing, const float* color)
{
    const RefPtr<Program>& program = m_lightStreaksProgram;
    setScreenStates(device, blendOff());
    device->setProgram(program);
    program->setUniform2fv("TexelSize", texel);
    program->setUniform2fv("Direction", m_directionA.data());
    program->setUniform4fv("Weights", m_weightsA.data());
    program->setUniform1f("B", spacing);
    program->setUniform4fv("color", color);
    device->setSamplerSet(source);
    drawQuad(device);

    // The second direction is added to the first, which was drawn with blending off to replace the
    // target's old content. The sampler set stays bound from the first draw, so both directions
    // start from the same source.
    setScreenStates(device, blendAdd());
    device->setProgram(program);
    program->setUniform2fv("TexelSize", texel);
    program->setUniform2fv("Direction", m_directionB.data());
    program->setUniform4fv("Weights", m_weightsB.data());
    program->setUniform1f("B", spacing);
    program->setUniform4fv("color", color);
    drawQuad(device);
}

void LightStreaksEngine::apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses)
{
    ASSERT(m_lightStreaksProgram != 0);
    ASSERT(device != 0);
    ASSERT(m_temp != 0 && m_dest != 0);
    ASSERT(numPasses > 0);
    ASSERT(SAMPLER_SETS == samplerSets.size());

    float tempStep[2];
    float destStep[2];
    texelStep(*m_temp, tempStep);
    texelStep(*m_dest, destStep);
    // The colour weights the scene only here; the streak passes use PLAIN, so threshold and gain
    // are not applied again.
    downsample(device, m_color.data());
    // Counted in pairs, so rounding an odd count up cannot overflow. The destination
    // needs no clear: the last pass overwrites all of it before it adds.
    const int pairs = numPasses / 2 + numPasses % 2;
    // For example, 3 passes give 1 + 1 = 2 pairs, so drawStreaks runs four times, at spacings 1,
    // 3, 5 and 7.
    float spacing = 1.0f;
    for (int pair = 0; pair < pairs; ++pair) {
        device->setFramebuffer(m_temp);
        drawStreaks(device, samplerSets[1], tempStep, spacing, PLAIN);
        spacing += 2.0f;

        device->setFramebuffer(m_dest);
        drawStreaks(device, samplerSets[0], destStep, spacing, PLAIN);
        spacing += 2.0f;
    }
    // drawStreaks ends with additive blending on, so it is switched off again for whatever draws
    // next.
    setScreenStates(device, blendOff());
}
