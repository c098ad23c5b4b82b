#include "rend/TextureCube.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/GLCheck.h"

#include <algorithm>
#include <vector>

namespace {

// Creation allocates the faces in this order; every face gets the same storage.
constexpr int kCreationOrder[CUBE_FACE_COUNT] = {0, 2, 4, 1, 3, 5};

} // namespace

GLenum getNativeCubeFace(int face)
{
    ASSERT(face >= 0 && face < CUBE_FACE_COUNT, "name a cube face from 0 to 5");
    return GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
}

bool TextureCube::create(int32_t width, int32_t height, int32_t format)
{
    if (!checkSize("TextureCube::create", width, height))
        return false;
    if (width != height) {
        Log::instance().writeFormatted("TextureCube::create: faces of %d x %d are not square", width, height);
        return false;
    }
    m_width = width;
    m_height = height;
    beginCreate(format);
    TextureState state = m_state;
    state.minFilter = LINEAR;
    state.wrapS = CLAMP_TO_EDGE;
    state.wrapT = CLAMP_TO_EDGE;
    state.wrapR = CLAMP_TO_EDGE;
    setTextureState(state);
    if (hasPlainStorage(format))
        for (int face : kCreationOrder)
            uploadData(face);
    unbind();
    return true;
}

void TextureCube::uploadData(int face, const void* pixels)
{
    ASSERT(hasPlainStorage(m_format),
           "uploadData() takes plain pixels: use uploadCompressedData() for a compressed format");
    const NativePixelFormat& native = getNativePixelFormatInfo(m_format);
    glTexImage2D(getNativeCubeFace(face), 0, static_cast<GLint>(native.internalFormat), m_width, m_height, 0,
                 native.format, native.type, pixels);
    CHECK_GL_ERROR();
}

bool TextureCube::uploadCompressedData(uint32_t faceMask, int32_t mipCount, const uint8_t* data, std::size_t size)
{
    ASSERT(isCompressedFormat(m_format),
           "uploadCompressedData() takes a compressed format: use uploadData() for plain pixels");
    mipCount = std::max(mipCount, 1);
    const std::size_t perFace = getCompressedChainSize(m_format, m_width, m_height, mipCount);
    std::size_t needed = 0;
    for (int face = 0; face < CUBE_FACE_COUNT; ++face)
        if (faceMask & (1u << face))
            needed += perFace;
    if (size < needed) {
        Log::instance().writeFormatted(
            "TextureCube::uploadCompressedData: %zu bytes for %d levels of %d x %d faces, %zu needed", size, mipCount,
            m_width, m_height, needed);
        return false;
    }

    // Absent faces get black blocks of the same format: a face of another format would
    // leave the cube incomplete and every face would sample black.
    const std::vector<uint8_t> blank(perFace, 0);
    std::size_t offset = 0;
    for (int face = 0; face < CUBE_FACE_COUNT; ++face) {
        const GLenum target = getNativeCubeFace(face);
        if (faceMask & (1u << face))
            offset += uploadCompressedChain(target, m_format, m_width, m_height, mipCount, data + offset);
        else
            uploadCompressedChain(target, m_format, m_width, m_height, mipCount, blank.data());
    }
    return true;
}
