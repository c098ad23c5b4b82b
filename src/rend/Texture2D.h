#pragma once

#include "rend/Texture.h"

#include <cstddef>

class Texture2D : public Texture
{
public:
    Texture2D() : Texture(TEXTURE_2D) {}
    ~Texture2D() override = default;

    // Depth formats with a stencil-less shadow use (16, 24, 32 and 24+8 bits) are
    // created with depth comparison on.
    [[nodiscard]] bool create(int32_t width, int32_t height, int32_t format);
    // Level 0 from pixels laid out in the texture's format; the texture must be bound.
    void uploadData(const void* pixels);
    // mipCount levels of S3TC blocks, level after level, from size bytes; false with a
    // log line (and nothing uploaded) when size is short of the chain.
    [[nodiscard]] bool uploadCompressedData(int32_t mipCount, const uint8_t* data, std::size_t size);
    void generateMipMaps();

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};
