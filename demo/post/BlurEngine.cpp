/*
 * Blurs the scene for depth of field: downsample shrinks it first, then each round draws from the
 * destination into the temporary target and back, so the blur ends in m_dest.
 */
#include "post/BlurEngine.h"

#include "core/Assert.h"

void BlurEngine::apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses)
{
    ASSERT(m_blurProgram != 0);
    ASSERT(device != 0);
    ASSERT(m_temp != 0 && m_dest != 0);
    ASSERT(numPasses > 0);
    ASSERT(SAMPLER_SETS == samplerSets.size());

    float across[2];
    float down[2];
    texelStep(*m_temp, across);
    texelStep(*m_dest, down);
    const float stretch = quarterStretch(numPasses);
    downsample(device, PLAIN);
    setScreenStates(device, blendOff());
    for (int round = 0; round < quarterRounds(numPasses); ++round) {
        device->setFramebuffer(m_temp);
        device->setProgram(m_blurProgram);
        m_blurProgram->setUniform2f("TexelSize", across[0] * stretch, 0.0f);
        // Set 1 reads the destination while the temporary is drawn, and set 0 the reverse below.
        // Swapped, each draw would sample its own target.
        device->setSamplerSet(samplerSets[1]);
        drawQuad(device);

        device->setFramebuffer(m_dest);
        device->setProgram(m_blurProgram);
        m_blurProgram->setUniform2f("TexelSize", 0.0f, down[1] * stretch);
        device->setSamplerSet(samplerSets[0]);
        drawQuad(device);
    }
}
