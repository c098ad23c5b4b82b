#pragma once

#include "rend/BufferObject.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"

// A buffer's contents read by shaders as RGBA32F texels (samplerBuffer, texelFetch).
// The texture keeps the buffer alive; rewriting the buffer changes what it reads.
class TextureBuffer : public Texture
{
public:
    TextureBuffer() : Texture(TEXTURE_BUFFER) {}
    ~TextureBuffer() override = default;

    [[nodiscard]] bool create(const RefPtr<BufferObject>& buffer);
    const RefPtr<BufferObject>& getBuffer() const { return m_buffer; }

private:
    RefPtr<BufferObject> m_buffer;
};
