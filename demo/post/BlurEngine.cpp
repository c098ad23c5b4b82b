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
    setScreenStates(device, blendOff());
    size_t first = 0;
    for (int pass = 0; pass < numPasses; ++pass) {
        device->setFramebuffer(m_temp);
        device->setProgram(m_blurProgram);
        m_blurProgram->setUniform2f("TexelSize", across[0], 0.0f);
        device->setSamplerSet(samplerSets[first]);
        drawQuad(device);

        device->setFramebuffer(m_dest);
        device->setProgram(m_blurProgram);
        m_blurProgram->setUniform2f("TexelSize", 0.0f, down[1]);
        device->setSamplerSet(samplerSets[1]);
        drawQuad(device);
        first = 2;
    }
}
