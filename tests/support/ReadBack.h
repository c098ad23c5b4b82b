#pragma once

#include "rend/Framebuffer.h"

#include <array>
#include <cstdint>
#include <vector>

using Rgba = std::array<float, 4>;

// What GL holds, read back for a test to look at; rows bottom first, as GL gives them.

// RGBA8 pixels of the bound read framebuffer's read buffer.
std::vector<uint8_t> readBoundPixels(int x, int y, int width, int height);

// A region of a framebuffer's first colour attachment, as RGBA8 or as floats. The back buffer
// is the read framebuffer again afterwards.
std::vector<uint8_t> readAttachmentBytes(const Framebuffer& fb, int x, int y, int width, int height);
std::vector<Rgba> readAttachmentFloats(const Framebuffer& fb, int x, int y, int width, int height);

// The short forms the scene and device tests use: the whole target as RGBA8, a region as
// floats. Inline, so programs with a readTarget of their own (the post tests) link.
inline std::vector<uint8_t> readTarget(const Framebuffer& fb)
{
    return readAttachmentBytes(fb, 0, 0, fb.getWidth(), fb.getHeight());
}
inline std::vector<Rgba> readTarget(const Framebuffer& fb, int x, int y, int width, int height)
{
    return readAttachmentFloats(fb, x, y, width, height);
}
