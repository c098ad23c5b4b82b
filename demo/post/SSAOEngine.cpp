/*
 * Holds the occlusion parameters and passes them to the shader with sizes taken from the
 * destination, in a single draw. The parameters start at the record's defaults and are replaced by
 * readSettings; the camera range can also come from setCameraRange, and whichever of the two ran
 * last decides what apply uses and writeSettings stores.
 */
#include "post/SSAOEngine.h"

#include "core/Assert.h"

void SSAOEngine::readSettings(const CompositeRecord& record)
{
    m_near = record.ssaoNear;
    m_far = record.ssaoFar;
    m_radius = record.ssaoRadius;
    m_attBias = record.ssaoAttenuationBias;
    m_attScale = record.ssaoAttenuationScale;
    m_attPower = record.ssaoAttenuationPower;
    m_depthScale = record.ssaoDepthScale;
}

void SSAOEngine::writeSettings(CompositeRecord& record) const
{
    record.ssaoNear = m_near;
    record.ssaoFar = m_far;
    record.ssaoRadius = m_radius;
    record.ssaoAttenuationBias = m_attBias;
    record.ssaoAttenuationScale = m_attScale;
    record.ssaoAttenuationPower = m_attPower;
    record.ssaoDepthScale = m_depthScale;
}

void SSAOEngine::setCameraRange(float nearZ, float farZ)
{
    // Equal or swapped planes would make the far minus near term in apply zero or negative.
    ASSERT(nearZ < farZ);
    m_near = nearZ;
    m_far = farZ;
}

void SSAOEngine::apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses)
{
    ASSERT(m_ssaoProgram != 0);
    ASSERT(device != 0);
    ASSERT(m_dest != 0);
    ASSERT(1 == numPasses);
    ASSERT(SAMPLER_SETS == samplerSets.size());

    float step[2];
    texelStep(*m_dest, step);
    setScreenStates(device, blendOff());
    device->setFramebuffer(m_dest);
    device->setProgram(m_ssaoProgram);
    const RefPtr<Program>& program = m_ssaoProgram;
    program->setUniform2fv("TexelSize", step);
    // The last two components are terms worked out from the planes once here: near 1 and far 100
    // give (1, 100, 99, -100).
    program->setUniform4f("CameraRange", m_near, m_far, m_far - m_near, -m_near * m_far);
    // The same pair as TexelSize under a second name; ScreenSize below is its reciprocal, in whole
    // pixels.
    program->setUniform2fv("InvViewport", step);
    program->setUniform2f("ScreenSize", static_cast<float>(m_dest->getWidth()),
                          static_cast<float>(m_dest->getHeight()));
    program->setUniform1f("radius", m_radius);
    program->setUniform1f("attBias", m_attBias);
    program->setUniform1f("attScale", m_attScale);
    program->setUniform1f("attPower", m_attPower);
    program->setUniform1f("depthScale", m_depthScale);
    program->setUniform2fv("SceneScale", m_sceneScale.data());
    device->setSamplerSet(samplerSets[0]);
    drawQuad(device);
}
