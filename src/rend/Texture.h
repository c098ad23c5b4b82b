#pragma once

#include "core/Object.h"
#include "rend/PixelFormat.h"
#include "rend/TextureState.h"

#include <GL/glew.h>
#include <cstddef>
#include <cstdint>

enum TextureType : int32_t
{
    TEXTURE_1D,
    TEXTURE_2D,
    TEXTURE_3D,
    TEXTURE_CUBE,
    TEXTURE_RENDER_BUFFER,
    TEXTURE_BUFFER,
};

GLenum getNativeTextureTarget(int32_t type);

// Base of every image the GPU samples or renders into. It keeps the sampling state it
// last sent, so state nodes can apply texture states often at little cost.
class Texture : public Object
{
public:
    ~Texture() override;

    // Binds to the active texture unit (nothing reaches GL when it is already bound there).
    void bind();
    void unbind();
    // Binds to texture unit `unit`, selecting the unit only when it does not hold it yet.
    void bindToUnit(int32_t unit);

    // On the bound texture: filters and wraps only when changed; swizzle and compare
    // mode every time.
    void setTextureState(const TextureState& state);
    TextureState getTextureState() const { return m_state; }

    int32_t getType() const { return m_type; }
    int32_t getPixelFormat() const { return m_format; }
    GLuint getID() const { return m_ID; }
    GLenum getTarget() const { return getNativeTextureTarget(m_type); }

    void destroy();

    // Row alignment of every later pixel upload (GL's default is 4).
    static void setUnpackAlignment(int32_t bytes);

protected:
    explicit Texture(int32_t type) : m_type(type) {}

    // The creation steps every kind shares: the format and its default swizzle, a new
    // GL name, bound.
    void beginCreate(int32_t format);
    // False, with a log line naming the operation, unless every size is positive.
    // Uploads levels 0 to max(mipCount, 1) - 1 of a compressed chain to one target
    // (2D or a cube face); returns the bytes consumed.
    static std::size_t uploadCompressedChain(GLenum target, int32_t format, int32_t width, int32_t height,
                                             int32_t mipCount, const uint8_t* data);
    [[nodiscard]] static bool checkSize(const char* operation, int32_t width, int32_t height = 1, int32_t depth = 1);

    TextureState m_state;
    int32_t m_type;
    int32_t m_format = PF_UNKNOWN;
    GLuint m_ID = 0;
};
