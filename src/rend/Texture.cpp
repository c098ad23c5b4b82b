/*
 * Does the GL work that texture kinds share: naming, binding, sampling parameters, compressed
 * uploads and deletion. Texture1D and Texture2D create by calling checkSize, then beginCreate,
 * which leaves the texture bound, then setTextureState and, for plain formats, an upload, and they
 * unbind last. Parameter and upload calls act on whatever texture is bound to the target, so they
 * rely on that bind. A zero m_ID means there is no GL object, which the asserts and destroy()
 * test.
 */
#include "rend/Texture.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/GLBindings.h"
#include "rend/GLCheck.h"
#include "rend/GLTable.h"

#include <algorithm>

namespace {

// Indexed by TextureType, so the order must match the enum: TEXTURE_RENDER_BUFFER, 4, finds
// GL_RENDERBUFFER.
constexpr std::array<GLenum, TEXTURE_BUFFER + 1> kTargets = {
    GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_RENDERBUFFER, GL_TEXTURE_BUFFER,
};

} // namespace

GLenum getNativeTextureTarget(int32_t type)
{
    return lookupGLValue(kTargets, type);
}

Texture::~Texture()
{
    // Derived parts are already gone here, which is fine because destroy() needs just m_type and
    // m_ID from this class. If a name is still held, a GL context must be current.
    destroy();
}

void Texture::bind()
{
    ASSERT(m_type != TEXTURE_RENDER_BUFFER,
           "a render buffer is bound by the framebuffer it is attached to, not as a texture");
    ASSERT(0 != m_ID, "create() the texture before binding it");
    GLBindings::bindTexture(getTarget(), m_ID);
}

void Texture::bindToUnit(int32_t unit)
{
    ASSERT(m_type != TEXTURE_RENDER_BUFFER,
           "a render buffer is bound by the framebuffer it is attached to, not as a texture");
    ASSERT(0 != m_ID, "create() the texture before binding it");
    GLBindings::bindTextureToUnit(unit, getTarget(), m_ID);
}

void Texture::unbind()
{
    ASSERT(m_type != TEXTURE_RENDER_BUFFER,
           "a render buffer is bound by the framebuffer it is attached to, not as a texture");
    ASSERT(0 != m_ID, "create() the texture before unbinding it");
    // Binds name 0 to the target, which clears it even if another texture has been bound there
    // since.
    GLBindings::bindTexture(getTarget(), 0);
}

void Texture::setTextureState(const TextureState& state)
{
    ASSERT(0 != m_ID, "create() the texture before setting its state");
    // Render buffers and buffer textures have no sampling state in GL.
    ASSERT(m_type <= TEXTURE_CUBE, "only 1D, 2D, 3D and cube textures have sampling state");
    ASSERT(state.magFilter <= LINEAR_MIPMAP_LINEAR, "pass a filter from NEAREST to LINEAR_MIPMAP_LINEAR");
    ASSERT(state.minFilter <= LINEAR_MIPMAP_LINEAR, "pass a filter from NEAREST to LINEAR_MIPMAP_LINEAR");
    ASSERT(state.wrapS <= MIRRORED_REPEAT, "pass a wrap mode from REPEAT to MIRRORED_REPEAT");
    ASSERT(state.wrapT <= MIRRORED_REPEAT, "pass a wrap mode from REPEAT to MIRRORED_REPEAT");
    ASSERT(state.wrapR <= MIRRORED_REPEAT, "pass a wrap mode from REPEAT to MIRRORED_REPEAT");

    const GLenum target = getTarget();
    // Sends one parameter if it differs from the cached value, and updates the cache after the
    // call. Changing a parameter directly through GL would leave the cache stale, and a later
    // request for the cached value would then be skipped.
    auto update = [target](int32_t& cached, int32_t wanted, GLenum parameter, GLenum (*native)(int32_t)) {
        if (cached == wanted)
            return;
        glTexParameteri(target, parameter, static_cast<GLint>(native(wanted)));
        CHECK_GL_ERROR();
        cached = wanted;
    };
    update(m_state.magFilter, state.magFilter, GL_TEXTURE_MAG_FILTER, getNativeTextureFilter);
    update(m_state.minFilter, state.minFilter, GL_TEXTURE_MIN_FILTER, getNativeTextureFilter);
    update(m_state.wrapS, state.wrapS, GL_TEXTURE_WRAP_S, getNativeTextureWrap);
    update(m_state.wrapT, state.wrapT, GL_TEXTURE_WRAP_T, getNativeTextureWrap);
    update(m_state.wrapR, state.wrapR, GL_TEXTURE_WRAP_R, getNativeTextureWrap);

    // Not compared with the cache, because beginCreate writes the default swizzle into m_state
    // without sending it. Equality there would not prove that GL has the value.
    if (hasPlainStorage(m_format)) {
        GLint swizzle[4];
        for (int i = 0; i < 4; ++i)
            swizzle[i] = static_cast<GLint>(getNativeTextureSwizzle(state.swizzle[i]));
        glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        CHECK_GL_ERROR();
        m_state.swizzle = state.swizzle;
    }

    glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, state.depthCompare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    CHECK_GL_ERROR();
    // The function matters just while comparison is on. With GL_LESS, a reference of 0.4 against a
    // stored depth of 0.5 passes and samples as 1.
    if (state.depthCompare) {
        glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
        CHECK_GL_ERROR();
    }
    m_state.depthCompare = state.depthCompare;
}

void Texture::destroy()
{
    if (0 == m_ID)
        return;
    // Renderbuffer names and texture names are separate sets in GL, so the same number can exist
    // in both and the matching delete call is needed.
    if (m_type == TEXTURE_RENDER_BUFFER) {
        glDeleteRenderbuffers(1, &m_ID);
        CHECK_GL_ERROR();
    } else {
        GLBindings::deleteTexture(m_ID);
    }
    // Makes a second destroy(), including the one from the destructor, do nothing.
    m_ID = 0;
}

void Texture::setUnpackAlignment(int32_t bytes)
{
    // This is context state, not part of a texture, so it stays in force for other textures too.
    // With three-byte pixels and a width of 3, a row takes 9 bytes at alignment 1 but 12 at
    // alignment 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, bytes);
    CHECK_GL_ERROR();
}

void Texture::beginCreate(int32_t format)
{
    // Creating twice would leak the first GL name.
    ASSERT(0 == m_ID, "create() a texture once; make a new one for another size or format");
    // Set before anything else because setTextureState and uploadData choose their path by
    // m_format.
    m_format = format;
    getDefaultSwizzle(format, m_state.swizzle);
    glGenTextures(1, &m_ID);
    CHECK_GL_ERROR();
    ASSERT(0 != m_ID, "GL gave no texture name: create() needs a current GL context");
    bind();
}

bool Texture::checkSize(const char* operation, int32_t width, int32_t height, int32_t depth)
{
    if (width > 0 && height > 0 && depth > 0)
        return true;
    Log::instance().writeFormatted("%s: invalid texture size %d x %d x %d", operation, width, height, depth);
    return false;
}

// No length is passed, so the caller must first make sure that data covers all the levels, as
// Texture2D::uploadCompressedData does.
std::size_t Texture::uploadCompressedChain(GLenum target, int32_t format, int32_t width, int32_t height,
                                           int32_t mipCount, const uint8_t* data)
{
    const GLenum internalFormat = getNativePixelFormatInfo(format).internalFormat;
    std::size_t offset = 0;
    for (int32_t level = 0; level < std::max(mipCount, 1); ++level) {
        // Halving rounds down and can reach 0, while a GL level is at least 1 wide and high. An 8
        // x 2 image gives 8 x 2, 4 x 1 and then 2 x 1, where the height was raised from 0.
        width = std::max(width, 1);
        height = std::max(height, 1);
        // The size of this single level, which GL requires to match the format and dimensions
        // exactly. It is also the distance to the next level's data.
        const std::size_t size = getCompressedChainSize(format, width, height, 1);
        glCompressedTexImage2D(target, level, internalFormat, width, height, 0, static_cast<GLsizei>(size),
                               data + offset);
        CHECK_GL_ERROR();
        offset += size;
        width /= 2;
        height /= 2;
    }
    return offset;
}
