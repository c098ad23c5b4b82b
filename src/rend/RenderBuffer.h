#pragma once

#include "rend/Texture.h"

// A depth-stencil surface that is rendered into but never sampled.
class RenderBuffer : public Texture
{
public:
    static constexpr int32_t SIZE = 1024;

    RenderBuffer() : Texture(TEXTURE_RENDER_BUFFER) {}
    ~RenderBuffer() override = default;

    // Always SIZE x SIZE, PF_DEPTH24_STENCIL8: the one render buffer the show uses.
    [[nodiscard]] bool create();

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};
