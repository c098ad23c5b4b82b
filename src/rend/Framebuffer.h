#pragma once

#include "core/Object.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"

#include <GL/glew.h>
#include <array>
#include <cstdint>

enum AttachmentPoint : int32_t
{
    ATTACHMENT_COLOR0,
    ATTACHMENT_COLOR1,
    ATTACHMENT_COLOR2,
    ATTACHMENT_COLOR3,
    ATTACHMENT_COLOR4,
    ATTACHMENT_COLOR5,
    ATTACHMENT_COLOR6,
    ATTACHMENT_COLOR7,
    ATTACHMENT_DEPTH,
    ATTACHMENT_STENCIL,
    ATTACHMENT_DEPTH_STENCIL,
    ATTACHMENT_COUNT
};

constexpr int MAX_DRAW_BUFFERS = 8;

GLenum getNativeAttachmentPoint(int32_t point);

// A render target: up to eight colour attachments plus depth, stencil or depth-stencil,
// gathered into one GL framebuffer object. Attachments are held by reference, so a
// target texture lives at least as long as its framebuffer.
class Framebuffer : public Object
{
public:
    Framebuffer() = default;
    ~Framebuffer() override;

    // Before create. Replaces what the slot held; a cube attachment picks its face by
    // layer in the order +X, +Y, +Z, -X, -Y, -Z, a 3D one its slice.
    void addAttachment(int32_t point, RefPtr<Texture> texture, int32_t level = 0, int32_t layer = 0);
    // False when GL reports the framebuffer incomplete (logged with its status); the
    // attachments stay in their slots.
    [[nodiscard]] bool create();
    void destroy();

    // Draw target only: reads keep coming from the window's back buffer.
    void bind();
    void unbind();

    // The owner sets the size (the whole target is drawn again).
    void setSize(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
        m_drawnWidth = width;
        m_drawnHeight = height;
    }
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    // The corner (0, 0 to width x height) that draws go to, clamped to 1..the size: a picture
    // drawn smaller than its target without making another. The device sizes viewport and
    // scissor from it.
    void setDrawnSize(int32_t width, int32_t height);
    int32_t getDrawnWidth() const { return m_drawnWidth; }
    int32_t getDrawnHeight() const { return m_drawnHeight; }

    GLuint getID() const { return m_ID; }
    const RefPtr<Texture>& getAttachment(int32_t point) const;
    int32_t getNumDrawBuffers() const { return m_numDrawBuffers; }

private:
    struct Attachment
    {
        int32_t point = 0;
        RefPtr<Texture> texture;
        int32_t level = 0;
        int32_t layer = 0;
    };

    void attach(const Attachment& attachment);

    std::array<Attachment, ATTACHMENT_COUNT> m_attachments;
    GLuint m_ID = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_drawnWidth = 0;
    int32_t m_drawnHeight = 0;
    std::array<GLenum, MAX_DRAW_BUFFERS> m_drawBuffers{};
    int32_t m_numDrawBuffers = 0;
};
