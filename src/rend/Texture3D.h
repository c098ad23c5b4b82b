#pragma once

#include "rend/Texture.h"

class Texture3D : public Texture
{
public:
    Texture3D() : Texture(TEXTURE_3D) {}
    ~Texture3D() override = default;

    [[nodiscard]] bool create(int32_t width, int32_t height, int32_t depth, int32_t format);
    // Level 0 from pixels laid out in the texture's format; the texture must be bound.
    void uploadData(const void* pixels);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getDepth() const { return m_depth; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_depth = 0;
};
