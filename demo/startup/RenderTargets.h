#pragma once

#include "rend/Device.h"
#include "core/RefPtr.h"

#include <cstdint>

// The off-screen targets every part renders through, sized from the settings and stored
// by name in the texture and framebuffer libraries.
namespace RenderTargets {
// 1024 up to a width of 1024, 2048 above: the height plays no part.
int32_t shadowMapSize(int32_t width);

// Creates the textures, then the framebuffers, then clears "freeze_frames" and gives the
// window's back buffer (windowWidth x windowHeight) back to the device. False, with the
// target's failure line, when a framebuffer does not complete.
bool create(RefPtr<Device>& device, int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight);

// The size a target of width x height is drawn at for a scale (0..1): each side rounded, at
// least one pixel.
void scaledSize(int32_t width, int32_t height, float scale, int32_t& drawnWidth, int32_t& drawnHeight);
// Draws the scene at `scale` of its size from the next frame on: "backbuffer" is drawn in its
// lower left corner, and the composite (BlitEngine) sizes the rest after it. False when the
// targets do not exist.
bool setScale(float scale);
} // namespace RenderTargets
