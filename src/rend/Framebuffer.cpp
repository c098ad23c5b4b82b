#include "rend/Framebuffer.h"

#include "core/Assert.h"
#include "rend/GLBindings.h"
#include "rend/GLCheck.h"
#include "rend/GLTable.h"
#include "rend/TextureCube.h"

#include <algorithm>

namespace {

constexpr std::array<GLenum, ATTACHMENT_COUNT> kAttachmentPoints = {
    GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1,  GL_COLOR_ATTACHMENT2,        GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5,  GL_COLOR_ATTACHMENT6,        GL_COLOR_ATTACHMENT7,
    GL_DEPTH_ATTACHMENT,  GL_STENCIL_ATTACHMENT, GL_DEPTH_STENCIL_ATTACHMENT,
};

// Layer to cube face for attachments: +X, +Y, +Z, -X, -Y, -Z.
constexpr int kAttachmentCubeFaces[CUBE_FACE_COUNT] = {0, 2, 4, 1, 3, 5};

} // namespace

GLenum getNativeAttachmentPoint(int32_t point)
{
    return lookupGLValue(kAttachmentPoints, point);
}

Framebuffer::~Framebuffer()
{
    destroy();
}

void Framebuffer::addAttachment(int32_t point, RefPtr<Texture> texture, int32_t level, int32_t layer)
{
    ASSERT(texture != 0, "attach a texture that exists");
    ASSERT(point >= 0 && point < ATTACHMENT_COUNT,
           "name an attachment point from ATTACHMENT_COLOR0 to ATTACHMENT_DEPTH_STENCIL");
    Attachment& slot = m_attachments[static_cast<std::size_t>(point)];
    slot.point = point;
    slot.texture = texture;
    slot.level = level;
    slot.layer = layer;
}

const RefPtr<Texture>& Framebuffer::getAttachment(int32_t point) const
{
    ASSERT(point >= 0 && point < ATTACHMENT_COUNT,
           "name an attachment point from ATTACHMENT_COLOR0 to ATTACHMENT_DEPTH_STENCIL");
    return m_attachments[static_cast<std::size_t>(point)].texture;
}

void Framebuffer::attach(const Attachment& a)
{
    const GLenum point = getNativeAttachmentPoint(a.point);
    const GLuint id = a.texture->getID();
    switch (a.texture->getType()) {
    case TEXTURE_1D:
        glFramebufferTexture1D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_1D, id, a.level);
        break;
    case TEXTURE_2D:
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, id, a.level);
        break;
    case TEXTURE_3D:
        glFramebufferTexture3D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_3D, id, a.level, a.layer);
        break;
    case TEXTURE_CUBE:
        ASSERT(a.layer >= 0 && a.layer < CUBE_FACE_COUNT, "attach a cube texture by a face from 0 to 5");
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, getNativeCubeFace(kAttachmentCubeFaces[a.layer]), id,
                               a.level);
        break;
    case TEXTURE_RENDER_BUFFER:
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, point, GL_RENDERBUFFER, id);
        break;
    default:
        // A buffer texture has no image to render into.
        ASSERT(a.texture->getType() != TEXTURE_BUFFER,
               "render into a 2D, 3D, cube or render-buffer texture; a buffer texture has no image");
    }
    CHECK_GL_ERROR();
}

bool Framebuffer::create()
{
    ASSERT(0 == m_ID, "create() a framebuffer once; make a new one for other attachments");
    glGenFramebuffers(1, &m_ID);
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID, "GL gave no framebuffer name: create() needs a current GL context");
    // Made on both bindings (its read buffer is set here too); the draw binding goes back to
    // what it was, the read binding to the window, where reads come from.
    const GLuint previousDraw = GLBindings::boundDrawFramebuffer();
    GLBindings::bindDrawFramebuffer(m_ID);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ID);
    CHECK_GL_ERROR();

    m_numDrawBuffers = 0;
    int numDepthStencilBuffers = 0;
    for (const Attachment& a : m_attachments) {
        if (!a.texture)
            continue;
        attach(a);
        if (a.point <= ATTACHMENT_COLOR7)
            m_drawBuffers[static_cast<std::size_t>(m_numDrawBuffers++)] = getNativeAttachmentPoint(a.point);
        else
            ++numDepthStencilBuffers;
    }
    ASSERT(m_numDrawBuffers > 0 || numDepthStencilBuffers > 0,
           "addAttachment() a colour or depth texture before create()");

    if (m_numDrawBuffers == 0) {
        glDrawBuffer(GL_NONE);
        CHECK_GL_ERROR();
        glReadBuffer(GL_NONE);
        CHECK_GL_ERROR();
    } else {
        // The default draw buffer names attachment 0 only; a target without it would
        // fail the draw-buffer completeness rule.
        glDrawBuffers(m_numDrawBuffers, m_drawBuffers.data());
        CHECK_GL_ERROR();
    }

    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const int statusLine = __LINE__ - 1; // the query's own line, for the log line that names it
    CHECK_GL_ERROR();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    CHECK_GL_ERROR();
    GLBindings::bindDrawFramebuffer(previousDraw == GLBindings::kUnknown ? 0 : previousDraw);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;

    GLBindings::deleteFramebuffer(m_ID);
    m_ID = 0;
    m_numDrawBuffers = 0;
    CheckFramebufferStatus(status, statusLine);
    return false;
}

void Framebuffer::destroy()
{
    if (0 == m_ID)
        return;
    GLBindings::deleteFramebuffer(m_ID);
    m_ID = 0;
    m_numDrawBuffers = 0;
    for (Attachment& a : m_attachments)
        a.texture = nullptr;
}

void Framebuffer::bind()
{
    ASSERT(0 != m_ID, "create() the framebuffer before binding it");
    // Its draw buffers are its own state, set when it was made.
    GLBindings::bindDrawFramebuffer(m_ID);
}

void Framebuffer::unbind()
{
    ASSERT(0 != m_ID, "create() the framebuffer before unbinding it");
    // The window's draw and read buffers stay GL_BACK: nothing else selects them.
    GLBindings::bindDrawFramebuffer(0);
}

void Framebuffer::setDrawnSize(int32_t width, int32_t height)
{
    m_drawnWidth = std::clamp(width, 1, std::max(m_width, 1));
    m_drawnHeight = std::clamp(height, 1, std::max(m_height, 1));
}
