#include "rend/Device.h"

#include "core/Assert.h"
#include "rend/GLBindings.h"
#include "rend/GLCheck.h"
#include "rend/PrimitiveType.h"

#include <algorithm>
#include <cstdint>

namespace {

// Matrices that change per frame rather than per draw; a program receives them when bound.
constexpr int kPerFrameMatrices[] = {SM_PROJECTION, SM_PROJECTION_INVERSE, SM_VIEW, SM_VIEW_INVERSE,
                                     SM_TEXTURE,    SM_VIEW_NORMAL};

const void* byteOffset(int64_t bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

} // namespace

Device::Device()
{
    Program::forgetBound();
    GLBindings::readFromGL();
    GLBindings::countInto(&m_frame);
    m_vertexArray = new VertexArrayObject;
    m_vertexArray->create();
    m_vertexArray->bind();
    GLBindings::vertexArrayIsNew();
    // The cache starts with culling and read clamping on; make GL agree, or the first
    // frame would read float targets unclamped and every later one clamped.
    glEnable(GL_CULL_FACE);
    CHECK_GL_ERROR();
    glClampColor(GL_CLAMP_READ_COLOR, GL_TRUE);
    CHECK_GL_ERROR();
    // The context's own values, so the first frame sends only what differs.
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_VIEWPORT, box.data());
    m_viewport = box;
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    m_scissor = box;
    std::array<GLfloat, 4> color{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, color.data());
    m_clearColor = color;
    GLfloat depth = 1.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    m_clearDepth = depth;
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    m_clearStencil = stencil;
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
    GLBindings::countInto(nullptr);
}

void Device::setAudit(bool on)
{
    m_audit = on;
    GLBindings::setAudit(on);
}

void Device::setPassTiming(bool on)
{
    m_timePasses = on;
}

std::string Device::passName(const char* what) const
{
    const int width = m_framebuffer ? m_framebuffer->getWidth() : (m_viewport ? (*m_viewport)[2] : 0);
    const int height = m_framebuffer ? m_framebuffer->getHeight() : (m_viewport ? (*m_viewport)[3] : 0);
    return std::string(what) + " " + std::to_string(width) + "x" + std::to_string(height);
}

void Device::endPass()
{
    if (!m_timePasses)
        return;
    glFinish();
    CHECK_GL_ERROR();
    m_passTimer.endPass();
}

void Device::beginClear()
{
    // What came before is its own pass, the clear another: a clear costs little, and the
    // processor's work before a target's first draw is no part of it.
    endPass();
}

void Device::endClear()
{
    if (!m_timePasses)
        return;
    m_passTimer.drew(passName("clear"));
    endPass();
}

void Device::resetDevice()
{
    m_lastFrame = m_frame;
    m_frame = DeviceCounters();
    if (m_timePasses) {
        glFinish();
        CHECK_GL_ERROR();
        m_passTimer.beginFrame();
    }

    setBlendState(BlendState());
    setDepthStencilState(DepthStencilState());
    setRasterizerState(RasterizerState());

    for (Mat4& m : m_matrices4)
        m = Mat4::identity();
    for (Mat3& m : m_matrices3)
        m = Mat3::identity();

    // What GL has bound stays bound: the records filter the next frame's binds of the same
    // objects. Only the device's own view starts empty.
    m_program = nullptr;
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_samplerSet = nullptr;
    m_samplersPending = false;
    m_attributesPending = true;
}

void Device::setFramebuffer(const RefPtr<Framebuffer>& framebuffer)
{
    if (framebuffer != m_framebuffer)
        endPass();
    if (!framebuffer) {
        // The window's framebuffer, the viewport as it was.
        m_framebuffer = nullptr;
        GLBindings::bindDrawFramebuffer(0);
        return;
    }
    m_framebuffer = framebuffer;
    m_framebuffer->bind();
    setViewport(0, 0, m_framebuffer->getDrawnWidth(), m_framebuffer->getDrawnHeight());
    setScissor(0, 0, m_framebuffer->getDrawnWidth(), m_framebuffer->getDrawnHeight());
}

void Device::setBackbuffer(int32_t width, int32_t height)
{
    ASSERT(width > 0, "the back buffer needs a size of at least 1x1");
    ASSERT(height > 0, "the back buffer needs a size of at least 1x1");
    if (!m_framebuffer)
        return;
    endPass();
    m_framebuffer = nullptr;
    // The window's draw and read buffers are GL_BACK from the start and nothing changes them.
    GLBindings::bindDrawFramebuffer(0);
    setViewport(0, 0, width, height);
    setScissor(0, 0, width, height);
}

void Device::setViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const std::array<GLint, 4> box = {x, y, width, height};
    update(m_viewport, std::optional(box), [&](const auto&) {
        auditState([&] { return GLBindings::glHasInts(GL_VIEWPORT, box.data(), 4); });
        glViewport(x, y, width, height);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
}

void Device::setScissor(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const std::array<GLint, 4> box = {x, y, width, height};
    update(m_scissor, std::optional(box), [&](const auto&) {
        auditState([&] { return GLBindings::glHasInts(GL_SCISSOR_BOX, box.data(), 4); });
        glScissor(x, y, width, height);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
}

void Device::setClearColor(float r, float g, float b, float a)
{
    const std::array<GLfloat, 4> color = {r, g, b, a};
    update(m_clearColor, std::optional(color), [&](const auto&) {
        auditState([&] { return GLBindings::glHasFloats(GL_COLOR_CLEAR_VALUE, color.data(), 4); });
        glClearColor(r, g, b, a);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
}

void Device::setClearDepth(double depth)
{
    update(m_clearDepth, std::optional(depth), [&](const auto&) {
        const GLfloat value = static_cast<GLfloat>(depth);
        auditState([&] { return GLBindings::glHasFloats(GL_DEPTH_CLEAR_VALUE, &value, 1); });
        glClearDepth(depth);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
}

void Device::setClearStencil(int32_t value)
{
    update(m_clearStencil, std::optional(value), [&](const auto&) {
        auditState([&] { return GLBindings::glHasInts(GL_STENCIL_CLEAR_VALUE, &value, 1); });
        glClearStencil(value);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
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
    beginClear();
    glClear(mask);
    CHECK_GL_ERROR();
    endClear();
    issued(CALL_CLEAR);
}

void Device::clearColorBuffer(int32_t drawBuffer, const float rgba[4])
{
    ASSERT(m_framebuffer != 0, "setFramebuffer() a framebuffer before clearing one of its buffers");
    beginClear();
    glClearBufferfv(GL_COLOR, drawBuffer, rgba);
    CHECK_GL_ERROR();
    endClear();
    issued(CALL_CLEAR);
}

void Device::clearDepthStencilBuffer(float depth)
{
    ASSERT(m_framebuffer != 0, "setFramebuffer() a framebuffer before clearing its depth");
    beginClear();
    glClearBufferfi(GL_DEPTH_STENCIL, 0, depth, 0);
    CHECK_GL_ERROR();
    endClear();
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
    ASSERT(framebuffer != 0, "pass the framebuffer to read");
    // The read binding is no record's: it is the window's everywhere but here.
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
    if (m_timePasses)
        m_passTimer.endPass();
}

void Device::setAttributeArrays(uint32_t wanted)
{
    uint32_t change = GLBindings::enabledVertexAttribArrays() & ~wanted;
    for (GLuint location = 0; change != 0; ++location, change >>= 1)
        if (change & 1u)
            GLBindings::enableVertexAttribArray(location, false);
}

void Device::beforeDraw()
{
    // A new program draws with no attribute arrays until a vertex buffer feeds it.
    if (m_attributesPending) {
        setAttributeArrays(0);
        m_attributesPending = false;
    }
    if (m_samplersPending)
        bindSamplers();
    if (m_timePasses) {
        const std::string& program = m_program->getName();
        const std::string name = passName(program.empty() ? "unnamed" : program.c_str());
        if (!m_passTimer.openPass().empty() && m_passTimer.openPass() != name)
            endPass();
        m_passTimer.drew(name);
    }
}

void Device::setProgram(const RefPtr<Program>& program)
{
    ASSERT(program != 0, "setProgram() needs a program; nothing unbinds it but resetDevice()");
    m_attributesPending = true;
    // Only the device binds programs (reflection restores what it found), so the record
    // is true and a program GL already draws with needs no call. Its matrices are sent
    // again: callers store matrices for the next bind.
    if (program->isBound()) {
        m_program = program;
        ++m_frame.filtered[CALL_PROGRAM];
    } else {
        const GLint id = static_cast<GLint>(program->getID());
        if (m_audit && GLBindings::glHasInts(GL_CURRENT_PROGRAM, &id, 1))
            ++m_frame.redundant[CALL_PROGRAM];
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
    ASSERT(m_program != 0, "setProgram() before setVertexBuffer(): the program names the inputs fed");
    ASSERT(buffer != 0, "pass the vertex buffer to draw from");
    m_vertexBuffer = buffer;
    m_vertexBuffer->bind();
    const int stride = m_vertexBuffer->getStride();
    const int attrCount = m_vertexBuffer->getAttributeCount();
    ASSERT(stride > 0, "setStride() on the vertex buffer before drawing from it");
    ASSERT(attrCount > 0, "addAttribute() to the vertex buffer before drawing from it");
    uint32_t fed = 0;
    m_vertexBuffer->enableAttributes(*m_program, &fed);
    setAttributeArrays(fed);
    m_attributesPending = false;
}

void Device::setIndexBuffer(const RefPtr<IndexBuffer>& buffer)
{
    ASSERT(buffer != 0, "pass the index buffer to draw with");
    m_indexBuffer = buffer;
    m_indexBuffer->bind();
    m_indexType = m_indexBuffer->getNativeIndexType();
    m_indexSize = m_indexBuffer->getDrawIndexSize();
}

void Device::bindSamplers()
{
    // A program that samples nothing (a depth-only pass) leaves the set waiting for one that does.
    if (!m_program || m_program->getSamplers().empty())
        return;
    // Units the last bound set used and this one does not are emptied, as if each set were
    // unbound before the next: a sampler no set feeds never reads a stale texture.
    if (m_boundSamplerSet && m_boundSamplerSet != m_samplerSet) {
        for (const SamplerSet::Entry& old : *m_boundSamplerSet) {
            const bool covered = std::any_of(m_samplerSet->begin(), m_samplerSet->end(),
                                             [&](const SamplerSet::Entry& entry) { return entry.unit == old.unit; });
            if (!covered)
                GLBindings::bindTextureToUnit(old.unit, old.texture->getTarget(), 0);
        }
    }
    for (const SamplerSet::Entry& entry : *m_samplerSet)
        entry.texture->bindToUnit(entry.unit);
    m_boundSamplerSet = m_samplerSet;
    m_samplersPending = false;
}

void Device::setSamplerSet(const RefPtr<SamplerSet>& samplerSet)
{
    ASSERT(samplerSet != 0, "pass the sampler set to bind");
    // Bound at the next draw, when the program that samples them is known.
    m_samplerSet = samplerSet;
    m_samplersPending = true;
}

void Device::setSampler(std::string_view name, const RefPtr<Texture>& texture)
{
    ASSERT(m_program != 0, "setProgram() before setSampler()");
    ASSERT(true == m_program->haveSampler(name),
           "the current program declares no sampler of that name: check the shader's spelling");
    ASSERT(texture != 0, "pass the texture to sample");
    // The set goes first, so this texture wins its unit.
    if (m_samplersPending)
        bindSamplers();
    texture->bindToUnit(m_program->getSampler(name).unit);
}

void Device::uploadMatrix(int id)
{
    // The program remembers what it holds: an unchanged matrix costs no call.
    const float* values = id < SM_FIRST_MAT3 ? m_matrices4[id].m : m_matrices3[id - SM_FIRST_MAT3].m;
    if (m_program->setStandardMatrix(id, values))
        issued(CALL_UNIFORM);
    else
        ++m_frame.filtered[CALL_UNIFORM];
}

void Device::setMatrix(int id, const Mat4& matrix)
{
    ASSERT(id >= 0 && id < SM_FIRST_MAT3, "pass a 4x4 standard matrix (below SM_FIRST_MAT3)");
    m_matrices4[id] = matrix;
    if (m_program && m_program->usesMatrix(id))
        uploadMatrix(id);
}

void Device::storeMatrix(int id, const Mat4& matrix)
{
    ASSERT(id >= 0 && id < SM_FIRST_MAT3, "pass a 4x4 standard matrix (below SM_FIRST_MAT3)");
    m_matrices4[id] = matrix;
}

void Device::setMatrix(int id, const Mat3& matrix)
{
    ASSERT(id >= SM_FIRST_MAT3 && id < SM_MAX_MATRICES, "pass a 3x3 standard matrix (SM_FIRST_MAT3 and up)");
    m_matrices3[id - SM_FIRST_MAT3] = matrix;
    if (m_program && m_program->usesMatrix(id))
        uploadMatrix(id);
}

const Mat4& Device::getMatrix4(int id) const
{
    ASSERT(id >= 0 && id < SM_FIRST_MAT3, "pass a 4x4 standard matrix (below SM_FIRST_MAT3)");
    return m_matrices4[id];
}

const Mat3& Device::getMatrix3(int id) const
{
    ASSERT(id >= SM_FIRST_MAT3 && id < SM_MAX_MATRICES, "pass a 3x3 standard matrix (SM_FIRST_MAT3 and up)");
    return m_matrices3[id - SM_FIRST_MAT3];
}

void Device::drawArrays(int32_t primitiveType, int32_t firstVertex, int32_t vertexCount)
{
    beforeDraw();
    glDrawArrays(getNativePrimitiveType(primitiveType), firstVertex, vertexCount);
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}

void Device::drawElements(int32_t primitiveType, int32_t indexCount)
{
    beforeDraw();
    glDrawElements(getNativePrimitiveType(primitiveType), indexCount, m_indexType, nullptr);
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}

void Device::drawRangeElements(int32_t primitiveType, uint32_t startIndex, uint32_t endIndex, int32_t indexCount,
                               int32_t firstIndex)
{
    ASSERT(startIndex <= endIndex, "the range's first index comes before its last");
    beforeDraw();
    glDrawRangeElements(getNativePrimitiveType(primitiveType), startIndex, endIndex, indexCount, m_indexType,
                        byteOffset(static_cast<int64_t>(firstIndex) * m_indexSize));
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}

void Device::drawElementsInstanced(int32_t primitiveType, int32_t indexCount, int32_t firstIndex, int32_t numInstances)
{
    ASSERT(numInstances > 0, "draw at least one instance");
    beforeDraw();
    glDrawElementsInstanced(getNativePrimitiveType(primitiveType), indexCount, m_indexType,
                            byteOffset(static_cast<int64_t>(firstIndex) * m_indexSize), numInstances);
    CHECK_GL_ERROR();
    issued(CALL_DRAW);
}
