#include "rend/Device.h"

#include "core/Assert.h"
#include "rend/GLCheck.h"
#include "rend/PrimitiveType.h"

#include <cstdint>

namespace {

// Matrices that change per frame rather than per draw; a program receives them when bound.
constexpr int kPerFrameMatrices[] = {SM_PROJECTION, SM_PROJECTION_INVERSE, SM_VIEW, SM_VIEW_INVERSE, SM_TEXTURE,
                                     SM_VIEW_NORMAL};

const void* byteOffset(int64_t bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

Device::Device()
{
    Program::forgetBound();
    m_vertexArray = new VertexArrayObject;
    m_vertexArray->create();
    m_vertexArray->bind();
    // The cache starts with culling and read clamping on; make GL agree, or the first
    // frame would read float targets unclamped and every later one clamped.
    glEnable(GL_CULL_FACE);
    CHECK_GL_ERROR();
    glClampColor(GL_CLAMP_READ_COLOR, GL_TRUE);
    CHECK_GL_ERROR();
}

Device::~Device()
{
    m_framebuffer = nullptr;
    if (m_program && m_program->isBound())
        m_program->unbind();
    m_program = nullptr;
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_vertexArray->unbind();
    m_vertexArray = nullptr;
    m_samplerSet = nullptr;
}

void Device::resetDevice()
{
    m_lastFrame = m_frame;
    m_frame = DeviceCounters();

    setBlendState(BlendState());
    setDepthStencilState(DepthStencilState());
    setRasterizerState(RasterizerState());

    for (Mat4& m : m_matrices4)
        m = Mat4::identity();
    for (Mat3& m : m_matrices3)
        m = Mat3::identity();

    if (m_program) {
        disableVertexAttribArrays();
        m_program->unbind();
        issued(CALL_PROGRAM);
        m_program = nullptr;
    }
    if (m_vertexBuffer) {
        m_vertexBuffer->unbind();
        issued(CALL_BUFFER);
        m_vertexBuffer = nullptr;
    }
    if (m_indexBuffer) {
        m_indexBuffer->unbind();
        issued(CALL_BUFFER);
        m_indexBuffer = nullptr;
    }
    if (m_samplerSet) {
        unbindSamplers();
        m_samplerSet = nullptr;
    }
    // Something outside the device may have turned culling off.
    glEnable(GL_CULL_FACE);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::bindFramebuffer()
{
    m_framebuffer->bind();
    issued(CALL_FRAMEBUFFER, m_framebuffer->getNumDrawBuffers() > 0 ? 2 : 3);
}

void Device::unbindFramebuffer()
{
    m_framebuffer->unbind();
    issued(CALL_FRAMEBUFFER, 3);
}

void Device::setFramebuffer(const RefPtr<Framebuffer>& framebuffer)
{
    if (m_framebuffer)
        unbindFramebuffer();
    m_framebuffer = framebuffer;
    if (!m_framebuffer)
        return;
    bindFramebuffer();
    setViewport(0, 0, m_framebuffer->getWidth(), m_framebuffer->getHeight());
    setScissor(0, 0, m_framebuffer->getWidth(), m_framebuffer->getHeight());
}

void Device::setBackbuffer(int32_t width, int32_t height)
{
    ASSERT(width > 0);
    ASSERT(height > 0);
    if (!m_framebuffer)
        return;
    unbindFramebuffer();
    m_framebuffer = nullptr;
    glDrawBuffer(GL_BACK);
    CHECK_GL_ERROR();
    glReadBuffer(GL_BACK);
    CHECK_GL_ERROR();
    issued(CALL_FRAMEBUFFER, 2);
    setViewport(0, 0, width, height);
    setScissor(0, 0, width, height);
}

void Device::setViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    glViewport(x, y, width, height);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::setScissor(int32_t x, int32_t y, int32_t width, int32_t height)
{
    glScissor(x, y, width, height);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::setClearColor(float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::setClearDepth(double depth)
{
    glClearDepth(depth);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::setClearStencil(int32_t value)
{
    glClearStencil(value);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::clear(uint32_t flags)
{
    GLbitfield mask = 0;
    if (flags & CLEAR_COLOR)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & CLEAR_DEPTH)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    glClear(mask);
    CHECK_GL_ERROR();
    issued(CALL_CLEAR);
}

void Device::clearColorBuffer(int32_t drawBuffer, const float rgba[4])
{
    ASSERT(m_framebuffer != 0);
    glClearBufferfv(GL_COLOR, drawBuffer, rgba);
    CHECK_GL_ERROR();
    issued(CALL_CLEAR);
}

void Device::clearDepthStencilBuffer(float depth)
{
    ASSERT(m_framebuffer != 0);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, 0);
    CHECK_GL_ERROR();
    issued(CALL_CLEAR);
}

void Device::readBackbuffer(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    // Framebuffers bind as draw targets only, so reads always come from the window.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    CHECK_GL_ERROR();
}

void Device::readFramebuffer(const RefPtr<Framebuffer>& framebuffer, int32_t x, int32_t y, int32_t width,
                             int32_t height, uint8_t* rgba)
{
    ASSERT(framebuffer != 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer->getID());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    CHECK_GL_ERROR();
    // Reads come from the window everywhere else.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    CHECK_GL_ERROR();
}

void Device::finish()
{
    glFinish();
    CHECK_GL_ERROR();
}

void Device::disableVertexAttribArrays()
{
    for (const auto& [name, attribute] : m_program->getAttributes()) {
        if (attribute.location < 0)
            continue;
        glDisableVertexAttribArray(static_cast<GLuint>(attribute.location));
        CHECK_GL_ERROR();
        issued(CALL_BUFFER);
    }
}

void Device::setProgram(const RefPtr<Program>& program)
{
    ASSERT(program != 0);
    if (m_program)
        disableVertexAttribArrays();
    // Only the device binds programs (reflection restores what it found), so the record
    // is true and an unchanged program needs no call. Its matrices are sent again:
    // callers store matrices for the next bind.
    if (m_program == program && program->isBound()) {
        ++m_frame.filtered[CALL_PROGRAM];
    } else {
        m_program = program;
        m_program->bind();
        issued(CALL_PROGRAM);
    }
    for (int id : kPerFrameMatrices)
        if (m_program->usesMatrix(id))
            uploadMatrix(id);
}

void Device::setVertexBuffer(const RefPtr<VertexBuffer>& buffer)
{
    ASSERT(m_program != 0);
    ASSERT(buffer != 0);
    m_vertexBuffer = buffer;
    m_vertexBuffer->bind();
    issued(CALL_BUFFER);
    const int stride = m_vertexBuffer->getStride();
    const int attrCount = m_vertexBuffer->getAttributeCount();
    ASSERT(stride > 0);
    ASSERT(attrCount > 0);
    issued(CALL_BUFFER, 2 * static_cast<uint32_t>(m_vertexBuffer->enableAttributes(*m_program)));
}

void Device::setIndexBuffer(const RefPtr<IndexBuffer>& buffer)
{
    ASSERT(buffer != 0);
    m_indexBuffer = buffer;
    m_indexBuffer->bind();
    issued(CALL_BUFFER);
    m_indexType = m_indexBuffer->getNativeIndexType();
    m_indexSize = m_indexBuffer->getDrawIndexSize();
}

void Device::bindSamplers()
{
    for (const SamplerSet::Entry& entry : *m_samplerSet) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(entry.unit));
        CHECK_GL_ERROR();
        entry.texture->bind();
        issued(CALL_TEXTURE, 2);
    }
}

void Device::unbindSamplers()
{
    for (const SamplerSet::Entry& entry : *m_samplerSet) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(entry.unit));
        CHECK_GL_ERROR();
        entry.texture->unbind();
        issued(CALL_TEXTURE, 2);
    }
}

void Device::setSamplerSet(const RefPtr<SamplerSet>& samplerSet)
{
    ASSERT(samplerSet != 0);
    if (m_samplerSet)
        unbindSamplers();
    m_samplerSet = samplerSet;
    bindSamplers();
}

void Device::setSampler(std::string_view name, const RefPtr<Texture>& texture)
{
    ASSERT(m_program != 0);
    ASSERT(true == m_program->haveSampler(name));
    ASSERT(texture != 0);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(m_program->getSampler(name).unit));
    CHECK_GL_ERROR();
    texture->bind();
    issued(CALL_TEXTURE, 2);
}

void Device::uploadMatrix(int id)
{
    if (id < SM_FIRST_MAT3)
        m_program->setUniformMatrix4fv(getStandardMatrixName(id), m_matrices4[id].m);
    else
        m_program->setUniformMatrix3fv(getStandardMatrixName(id), m_matrices3[id - SM_FIRST_MAT3].m);
    issued(CALL_UNIFORM);
}

void Device::setMatrix(int id, const Mat4& matrix)
{
    ASSERT(id >= 0 && id < SM_FIRST_MAT3);
    m_matrices4[id] = matrix;
    if (m_program && m_program->usesMatrix(id))
        uploadMatrix(id);
}

void Device::storeMatrix(int id, const Mat4& matrix)
{
    ASSERT(id >= 0 && id < SM_FIRST_MAT3);
    m_matrices4[id] = matrix;
}

void Device::setMatrix(int id, const Mat3& matrix)
{
    ASSERT(id >= SM_FIRST_MAT3 && id < SM_MAX_MATRICES);
    m_matrices3[id - SM_FIRST_MAT3] = matrix;
    if (m_program && m_program->usesMatrix(id))
        uploadMatrix(id);
}

const Mat4& Device::getMatrix4(int id) const
{
    ASSERT(id >= 0 && id < SM_FIRST_MAT3);
    return m_matrices4[id];
}

const Mat3& Device::getMatrix3(int id) const
{
    ASSERT(id >= SM_FIRST_MAT3 && id < SM_MAX_MATRICES);
    return m_matrices3[id - SM_FIRST_MAT3];
}

void Device::drawArrays(int32_t primitiveType, int32_t firstVertex, int32_t vertexCount)
{
    glDrawArrays(getNativePrimitiveType(primitiveType), firstVertex, vertexCount);
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}

void Device::drawElements(int32_t primitiveType, int32_t indexCount)
{
    glDrawElements(getNativePrimitiveType(primitiveType), indexCount, m_indexType, nullptr);
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}

void Device::drawRangeElements(int32_t primitiveType, uint32_t startIndex, uint32_t endIndex, int32_t indexCount,
                               int32_t firstIndex)
{
    ASSERT(startIndex <= endIndex);
    glDrawRangeElements(getNativePrimitiveType(primitiveType), startIndex, endIndex, indexCount, m_indexType,
                        byteOffset(static_cast<int64_t>(firstIndex) * m_indexSize));
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}

void Device::drawElementsInstanced(int32_t primitiveType, int32_t indexCount, int32_t firstIndex, int32_t numInstances)
{
    ASSERT(numInstances > 0);
    glDrawElementsInstanced(getNativePrimitiveType(primitiveType), indexCount, m_indexType,
                            byteOffset(static_cast<int64_t>(firstIndex) * m_indexSize), numInstances);
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}
