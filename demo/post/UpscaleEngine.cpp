/*
 * Draws the finished picture from its texture to the window's back buffer. initiate ties the
 * program to the picture and the grain in one sampler set and borrows the quad the screen effects
 * share; apply may run only after it has succeeded, and terminate returns the quad. The filter and
 * sharpness are read at each apply, so they can change between frames.
 */
#include "post/UpscaleEngine.h"

#include "post/MultiPassEngine.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/SampleSetBuilder.h"

UpscaleEngine::~UpscaleEngine()
{
    terminate();
}

bool UpscaleEngine::initiate(const RefPtr<Program>& program, const RefPtr<Texture>& source,
                             const RefPtr<Texture>& grain)
{
    // Starting from empty means that a failed second initiate does not leave the earlier program
    // or pictures in use.
    terminate();
    if (!program || !source || !grain) {
        Log::instance().writeLine("Scale-up: its program, picture or grain picture is missing");
        return false;
    }
    SampleSetBuilder builder;
    builder.setProgram(program);
    builder.newSamplerSet();
    if (!builder.mapSampler("source", source) || !builder.mapSampler("noise_lut", grain))
        return false;
    m_quad = MultiPassEngine::acquireQuad();
    if (!m_quad)
        return false;
    // Stored only once everything has worked, so after a failure m_program is null and the assert
    // in apply catches the call.
    m_program = program;
    m_samplerSet = builder.getSamplerSet();
    return true;
}

void UpscaleEngine::terminate()
{
    m_program = nullptr;
    m_samplerSet = nullptr;
    // Dropped before the call below, which frees the shared quad only when no engine holds it.
    m_quad = nullptr;
    MultiPassEngine::releaseUnusedQuad();
}

void UpscaleEngine::apply(RefPtr<Device>& device, int sourceWidth, int sourceHeight, int width, int height,
                          const std::array<float, 3>& grain, float gain)
{
    ASSERT(m_program != 0);
    ASSERT(sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0);
    device->setBackbuffer(width, height);
    device->setViewport(0, 0, width, height);
    device->setScissor(0, 0, width, height);
    MultiPassEngine::setScreenStates(device, BlendState());
    device->setProgram(m_program);
    // The part of the texture in use, not the texture's full size: a 1920 x 1080 window at scale
    // 0.5 passes 960 x 540.
    m_program->setUniform2f("SourceSize", static_cast<float>(sourceWidth), static_cast<float>(sourceHeight));
    m_program->setUniform1f("Sharpness", m_sharpness);
    m_program->setUniform1f("EdgeAware", m_filter == FILTER_EDGE ? 1.0f : 0.0f);
    m_program->setUniform3f("noiseParams", grain[0], grain[1], grain[2]);
    m_program->setUniform1f("GrainGain", gain);
    // The grain picture one texel per window pixel, as the composite draws it at full size.
    m_program->setUniform2f("invViewport", 1.0f / 256.0f, 1.0f / 256.0f);
    device->setSamplerSet(m_samplerSet);
    MultiPassEngine::drawQuad(device, m_quad);
}
