/*
 * Copies its settings to and from the composite record and draws the shafts by bouncing the
 * picture between the two targets. apply first has downsample put the weighted scene into the
 * destination, so setDownsample must have been called; each pass then blurs destination to
 * temporary and back, which leaves the result in the destination.
 */
#include "post/RadialBlurEngine.h"

#include "core/Assert.h"

void RadialBlurEngine::readSettings(const CompositeRecord& record)
{
    m_color = record.radialColor;
    m_origin = record.radialOrigin;
    m_params = {record.radialParam1, record.radialParam2};
}

void RadialBlurEngine::writeSettings(CompositeRecord& record) const
{
    record.radialColor = m_color;
    record.radialOrigin = m_origin;
    record.radialParam1 = m_params[0];
    record.radialParam2 = m_params[1];
}

void RadialBlurEngine::apply(RefPtr<Device>& device, const SamplerSets& samplerSets, int numPasses)
{
    ASSERT(m_blurProgram != 0);
    ASSERT(device != 0);
    ASSERT(m_temp != 0 && m_dest != 0);
    ASSERT(numPasses > 0);
    ASSERT(SAMPLER_SETS == samplerSets.size());

    float tempStep[2];
    float destStep[2];
    texelStep(*m_temp, tempStep);
    texelStep(*m_dest, destStep);
    downsample(device, m_color.data());
    setScreenStates(device, blendOff());
    const auto draw = [&](const RefPtr<Framebuffer>& target, const float* step, const RefPtr<SamplerSet>& source) {
        device->setFramebuffer(target);
        device->setProgram(m_blurProgram);
        // The threshold and gain were applied once in downsample; repeating them here would weight
        // the picture again on each draw.
        m_blurProgram->setUniform4fv("color", PLAIN);
        m_blurProgram->setUniform2fv("TexelSize", step);
        m_blurProgram->setUniform2fv("Origin", m_origin.data());
        m_blurProgram->setUniform2fv("RadialBlurParams", m_params.data());
        device->setSamplerSet(source);
        drawQuad(device);
    };
    for (int pass = 0; pass < numPasses; ++pass) {
        // Set 1 reads the destination while the temporary is drawn, and set 0 the reverse, so a
        // draw does not sample its own target. Two passes make four such draws.
        draw(m_temp, tempStep, samplerSets[1]);
        draw(m_dest, destStep, samplerSets[0]);
    }
}
