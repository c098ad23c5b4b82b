/*
 * Draws one full-screen quad into the destination, handing the blur program the texel step, both
 * camera matrices and the scene scale; the matrices stay as setMatrices last left them, so a
 * moving camera needs that call before each apply.
 */
#include "post/MotionBlurEngine.h"

#include "core/Assert.h"

void MotionBlurEngine::apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses)
{
    ASSERT(m_blurProgram != 0);
    ASSERT(device != 0);
    ASSERT(m_dest != 0);
    ASSERT(1 == numPasses);
    ASSERT(SAMPLER_SETS == samplerSets.size());

    float step[2];
    texelStep(*m_dest, step);
    setScreenStates(device, blendOff());
    device->setFramebuffer(m_dest);
    device->setProgram(m_blurProgram);
    m_blurProgram->setUniform2fv("TexelSize", step);
    m_blurProgram->setUniformMatrix4fv("PreviousMatrix", m_previousMatrix.m);
    m_blurProgram->setUniformMatrix4fv("CurrentMatrix", m_currentMatrix.m);
    m_blurProgram->setUniform2fv("SceneScale", m_sceneScale.data());
    device->setSamplerSet(samplerSets[0]);
    drawQuad(device);
}
