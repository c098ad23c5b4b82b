#include "post/MultiPassEngine.h"

#include "core/Log.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"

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
    m_quad = nullptr;
    releaseUnusedQuad();
}

RefPtr<VertexBuffer> MultiPassEngine::acquireQuad()
{
    if (s_quad)
        return s_quad;
    static const float corners[8] = {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    RefPtr<VertexBuffer> quad = new VertexBuffer();
    quad->setStride(2 * sizeof(float));
    quad->addAttribute(VS_POSITION, 0, 2);
    const bool made = quad->create() && quad->bind() &&
                      quad->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(corners), corners);
    quad->unbind();
    if (!made) {
        Log::instance().writeLine("Unable to create the full-screen quad");
        return nullptr;
    }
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
