/*
 * Keeps one full-screen quad for the whole process and gives the effects their common draws.
 * initiate stores the targets and a counted reference to the quad, and terminate gives them back.
 * s_quad is a raw pointer that owns one reference by hand, which lets terminate see when no engine
 * uses the quad any more. What downsample needs comes separately through setDownsample and must be
 * there before it runs.
 */
#include "post/MultiPassEngine.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"

#include <cmath>
#include <utility>

// Held by a plain pointer: a static RefPtr would delete the buffer after the GL context is gone.
VertexBuffer* MultiPassEngine::s_quad = nullptr;

MultiPassEngine::~MultiPassEngine()
{
    terminate();
}

bool MultiPassEngine::initiate(const RefPtr<Framebuffer>& dest, const RefPtr<Framebuffer>& temp)
{
    if (!dest || !temp) {
        Log::instance().writeLine("Screen effect without its render target");
        return false;
    }
    m_dest = dest;
    m_temp = temp;
    m_quad = acquireQuad();
    return m_quad != nullptr;
}

void MultiPassEngine::terminate()
{
    m_temp = nullptr;
    m_dest = nullptr;
    // The engine's own reference has to go before releaseUnusedQuad below, or the count there
    // would still include it and the shared quad would stay.
    m_quad = nullptr;
    m_downsampleProgram = nullptr;
    m_downsampleScene = nullptr;
    releaseUnusedQuad();
}

RefPtr<VertexBuffer> MultiPassEngine::acquireQuad()
{
    if (s_quad)
        return s_quad;
    // In strip order the first three corners make one triangle and the last three the other,
    // together covering the unit square.
    static const float corners[8] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    RefPtr<VertexBuffer> quad = new VertexBuffer();
    quad->setStride(2 * sizeof(float));
    quad->addAttribute(VS_POSITION, 0, 2);
    const bool made =
        quad->create() && quad->bind() && quad->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(corners), corners);
    quad->unbind();
    if (!made) {
        Log::instance().writeLine("Unable to create the full-screen quad");
        return nullptr;
    }
    // This is the reference s_quad owns: without it the buffer would go with the last engine's
    // RefPtr and leave s_quad dangling. releaseQuad gives it back.
    quad->addReference();
    s_quad = quad.get();
    return quad;
}

void MultiPassEngine::releaseQuad()
{
    if (s_quad)
        std::exchange(s_quad, nullptr)->releaseReference();
}

void MultiPassEngine::releaseUnusedQuad()
{
    // A count of 1 is the reference s_quad itself stands for.
    if (s_quad && s_quad->referenceCount() == 1)
        releaseQuad();
}

void MultiPassEngine::drawQuad(RefPtr<Device>& device, const RefPtr<VertexBuffer>& quad)
{
    device->setVertexBuffer(quad);
    device->drawArrays(PT_TRIANGLE_STRIP, 0, 4);
}

void MultiPassEngine::setScreenStates(RefPtr<Device>& device, const BlendState& blend)
{
    device->setBlendState(blend);
    device->setDepthStencilState(DepthStencilState());
    device->setRasterizerState(RasterizerState());
}

BlendState MultiPassEngine::blendOff()
{
    return BlendState();
}

BlendState MultiPassEngine::blendAdd()
{
    BlendState state;
    state.enabled = true;
    state.srcColor = BLEND_ONE;
    state.dstColor = BLEND_ONE;
    state.targetMask = 1;
    return state;
}

void MultiPassEngine::texelStep(const Framebuffer& target, float step[2])
{
    step[0] = 1.0f / static_cast<float>(target.getWidth());
    step[1] = 1.0f / static_cast<float>(target.getHeight());
}

void MultiPassEngine::setDownsample(const RefPtr<Program>& program, const RefPtr<SamplerSet>& scene)
{
    m_downsampleProgram = program;
    m_downsampleScene = scene;
}

void MultiPassEngine::downsample(RefPtr<Device>& device, const float weight[4]) const
{
    ASSERT(m_downsampleProgram != 0 && m_downsampleScene != 0);
    float step[2];
    texelStep(*m_dest, step);
    setScreenStates(device, blendOff());
    device->setFramebuffer(m_dest);
    device->setProgram(m_downsampleProgram);
    // A quarter of a destination texel, shrunk with the part of the scene in use: at 480 wide and
    // scale 0.5 the x offset is 0.25 / 480 * 0.5.
    m_downsampleProgram->setUniform2f("Offset", 0.25f * step[0] * m_sceneScale[0], 0.25f * step[1] * m_sceneScale[1]);
    m_downsampleProgram->setUniform2fv("SceneScale", m_sceneScale.data());
    m_downsampleProgram->setUniform4fv("color", weight);
    device->setSamplerSet(m_downsampleScene);
    drawQuad(device);
}

int MultiPassEngine::quarterRounds(int passes)
{
    return (passes + 3) / 4;
}

// Needs at least one pass, as zero would divide by zero. Five passes make 2 rounds, each stretched
// by sqrt(5 / 8), about 0.79; four make 1 round at exactly 1.
float MultiPassEngine::quarterStretch(int passes)
{
    // Rounds of a Gaussian add their variances; a texel here is two there.
    return std::sqrt(float(passes) / float(4 * quarterRounds(passes)));
}
