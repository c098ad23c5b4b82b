/*
 * Draws the glow as pairs of one-directional blurs, across into the temporary target and down into
 * the destination, with blending off so that each draw replaces what its target held.
 */
#include "post/GlowEngine.h"

#include "core/Assert.h"

void GlowEngine::apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses)
{
    ASSERT(m_glowProgram != 0);
    ASSERT(device != 0);
    ASSERT(m_temp != 0 && m_dest != 0);
    ASSERT(numPasses > 0);
    ASSERT(SAMPLER_SETS == samplerSets.size());

    static constexpr float kPlain[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float across[2];
    float down[2];
    texelStep(*m_temp, across);
    texelStep(*m_dest, down);
    setScreenStates(device, blendOff());
    // The glow colour goes to the first draw only, and kPlain, with zero threshold and unit gain,
    // to the others. Otherwise the gain would compound: a gain of 2 applied in three passes would
    // become 8.
    const float* color = m_color.data();
    size_t first = 0;
    for (int pass = 0; pass < numPasses; ++pass) {
        device->setFramebuffer(m_temp);
        device->setProgram(m_glowProgram);
        m_glowProgram->setUniform2f("TexelSize", across[0], 0.0f);
        m_glowProgram->setUniform4fv("color", color);
        device->setSamplerSet(samplerSets[first]);
        drawQuad(device);
        color = kPlain;
        first = 2;

        device->setFramebuffer(m_dest);
        device->setProgram(m_glowProgram);
        m_glowProgram->setUniform2f("TexelSize", 0.0f, down[1]);
        m_glowProgram->setUniform4fv("color", kPlain);
        device->setSamplerSet(samplerSets[1]);
        drawQuad(device);
    }
}
