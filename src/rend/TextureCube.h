#pragma once

#include "rend/Texture.h"

#include <cstddef>

// Faces are numbered in GL's (and a DDS file's) order: +X, -X, +Y, -Y, +Z, -Z.
constexpr int CUBE_FACE_COUNT = 6;

class TextureCube : public Texture
{
public:
    TextureCube() : Texture(TEXTURE_CUBE) {}
    ~TextureCube() override = default;

    // Faces are square: width and height must agree.
    [[nodiscard]] bool create(int32_t width, int32_t height, int32_t format);
    // Level 0 of one face, from pixels or without data; the texture must be bound.
    void uploadData(int face, const void* pixels = nullptr);
    // For each face whose bit is set in faceMask, mipCount levels of S3TC blocks taken
    // in sequence from data; other faces are black. False with a log line
    // (nothing uploaded) when size is short of what the masked faces need.
    [[nodiscard]] bool uploadCompressedData(uint32_t faceMask, int32_t mipCount, const uint8_t* data, std::size_t size);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// GL target of a cube face given in GL order.
GLenum getNativeCubeFace(int face);
