#pragma once

#include "rend/Device.h"
#include "core/RefPtr.h"

#include <cstdint>

// The off-screen targets every part renders through, sized from the settings and stored
// by name in the texture and framebuffer libraries.
namespace RenderTargets
{
// 1024 up to a width of 1024, 2048 above: the height plays no part.
int32_t shadowMapSize(int32_t width);

// Creates the textures, then the framebuffers, then clears "freeze_frames" and gives the
// window's back buffer (windowWidth x windowHeight) back to the device. False, with the
// target's failure line, when a framebuffer does not complete.
bool create(RefPtr<Device>& device, int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight);
} // namespace RenderTargets
