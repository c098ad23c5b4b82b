#pragma once

#include "rend/Texture.h"

class Texture1D : public Texture
{
public:
    Texture1D() : Texture(TEXTURE_1D) {}
    ~Texture1D() override = default;

    [[nodiscard]] bool create(int32_t width, int32_t format);
    // Level 0 from pixels laid out in the texture's format; the texture must be bound.
    void uploadData(const void* pixels);

    int32_t getWidth() const { return m_width; }

private:
    int32_t m_width = 0;
};
