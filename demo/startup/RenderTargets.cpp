#include "RenderTargets.h"

#include "core/Log.h"
#include "io/FramebufferLibrary.h"
#include "io/TextureLibrary.h"
#include "rend/Framebuffer.h"
#include "rend/RenderBuffer.h"
#include "rend/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct Sampling
{
    int32_t filter;
    bool depthCompare = false;
};

// Filters, clamped edges and comparison on the texture's own state, so its format's
// swizzle stays as created.
void applySampling(Texture& texture, const Sampling& sampling)
{
    TextureState state = texture.getTextureState();
    state.magFilter = sampling.filter;
    state.minFilter = sampling.filter;
    state.wrapS = CLAMP_TO_EDGE;
    state.wrapT = CLAMP_TO_EDGE;
    state.depthCompare = sampling.depthCompare;
    texture.bind();
    texture.setTextureState(state);
    texture.unbind();
}

struct TargetTexture
{
    const char* name;
    int32_t width;
    int32_t height;
    int32_t format;
    Sampling sampling;
};

struct TargetBuffer
{
    const char* name;
    int32_t width;
    int32_t height;
    const char* color;
    const char* depthStencil;
    const char* failure;
};

bool createFramebuffer(const TargetBuffer& target, RefPtr<Framebuffer>& framebuffer)
{
    TextureLibrary& textures = TextureLibrary::instance();
    framebuffer = new Framebuffer();
    if (target.color)
        framebuffer->addAttachment(ATTACHMENT_COLOR0, textures.find(target.color));
    if (target.depthStencil)
        framebuffer->addAttachment(ATTACHMENT_DEPTH_STENCIL, textures.find(target.depthStencil));
    framebuffer->setSize(target.width, target.height);
    if (!framebuffer->create()) {
        Log::instance().writeLine(target.failure);
        return false;
    }
    return true;
}

} // namespace

namespace RenderTargets {

int32_t shadowMapSize(int32_t width)
{
    return width <= 1024 ? 1024 : 2048;
}

bool create(RefPtr<Device>& device, int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight)
{
    const int32_t shadow = shadowMapSize(width);
    const int32_t halfWidth = width / 2;
    // The blurs (depth of field, glow, light streaks, shafts) run at a quarter of the size each
    // way, where a blurred picture loses nothing and costs a sixteenth of the pixels.
    const int32_t quarterWidth = std::max(width / 4, 1);
    const int32_t quarterHeight = std::max(height / 4, 1);
    const Sampling linear{LINEAR};

    // The scene depth is read with plain samplers, so its comparison stays off; the shadow
    // map is read with shadow samplers, so it compares.
    const TargetTexture textures[] = {
        {"backbuffer_color", width, height, PF_RGBA8, linear},
        {"backbuffer_depth", width, height, PF_DEPTH24_STENCIL8, Sampling{NEAREST}},
        {"shadow_depth", shadow, shadow, PF_DEPTH24_STENCIL8, Sampling{LINEAR, true}},
        {"blur_color", quarterWidth, quarterHeight, PF_RGBA8, linear},
        {"blur_temp_color", quarterWidth, quarterHeight, PF_RGBA8, linear},
        {"dof_color", quarterWidth, quarterHeight, PF_RGBA8, linear},
        // Occlusion at half width, scaled up by the scene depth (texel fetches): the creases
        // it draws on the sea run along the rows, which keep their full count.
        {"ssao_buffer", halfWidth, height, PF_RGBA8, Sampling{NEAREST}},
        {"freeze_frames_color", 1024, 1024, PF_RGBA8, linear},
        // The finished picture of a frame drawn below full size, before its scale-up to the
        // window.
        {"upscale_color", width, height, PF_RGBA8, linear},
    };
    for (const TargetTexture& target : textures) {
        RefPtr<Texture2D> texture = new Texture2D();
        if (!texture->create(target.width, target.height, target.format))
            return false;
        applySampling(*texture, target.sampling);
        TextureLibrary::instance().add(target.name, texture);
    }
    RefPtr<RenderBuffer> freezeDepth = new RenderBuffer();
    if (!freezeDepth->create())
        return false;
    TextureLibrary::instance().add("freeze_frames_depth", freezeDepth);

    const TargetBuffer framebuffers[] = {
        {"backbuffer", width, height, "backbuffer_color", "backbuffer_depth", "unable to create backbuffer"},
        {"shadow", shadow, shadow, nullptr, "shadow_depth", "unable to create shadow buffer"},
        {"blur", quarterWidth, quarterHeight, "blur_color", nullptr, "unable to create blur buffer"},
        {"blur_temp", quarterWidth, quarterHeight, "blur_temp_color", nullptr, "unable to create blur buffer"},
        {"dof", quarterWidth, quarterHeight, "dof_color", nullptr, "unable to create dof buffer"},
        {"ssao_buffer", halfWidth, height, "ssao_buffer", nullptr, "unable to create ssao buffer"},
        {"upscale", width, height, "upscale_color", nullptr, "unable to create upscale buffer"},
    };
    for (const TargetBuffer& target : framebuffers) {
        RefPtr<Framebuffer> framebuffer;
        if (!createFramebuffer(target, framebuffer))
            return false;
        FramebufferLibrary::instance().add(target.name, framebuffer);
    }

    // The freeze-frame target keeps what was drawn into it across frames, so it starts cleared.
    RefPtr<Framebuffer> freezeFrames;
    if (!createFramebuffer({"freeze_frames", 1024, 1024, "freeze_frames_color", "freeze_frames_depth",
                            "unable to create freeze frames buffer"},
                           freezeFrames))
        return false;
    device->setFramebuffer(freezeFrames);
    const float transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device->clearColorBuffer(0, transparent);
    device->clearDepthStencilBuffer(1.0f);
    device->setBackbuffer(windowWidth, windowHeight);
    FramebufferLibrary::instance().add("freeze_frames", freezeFrames);
    return true;
}

void scaledSize(int32_t width, int32_t height, float scale, int32_t& drawnWidth, int32_t& drawnHeight)
{
    scale = std::clamp(scale, 0.0f, 1.0f);
    drawnWidth = std::clamp(static_cast<int32_t>(std::lround(static_cast<float>(width) * scale)), 1, width);
    drawnHeight = std::clamp(static_cast<int32_t>(std::lround(static_cast<float>(height) * scale)), 1, height);
}

bool setScale(float scale)
{
    const RefPtr<Framebuffer>& scene = FramebufferLibrary::instance().find("backbuffer");
    if (!scene)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    scaledSize(scene->getWidth(), scene->getHeight(), scale, width, height);
    scene->setDrawnSize(width, height);
    return true;
}

} // namespace RenderTargets
