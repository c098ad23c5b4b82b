#pragma once

#include "math/Mat3.h"
#include "math/Mat4.h"
#include "rend/DeviceCounters.h"
#include "rend/Framebuffer.h"
#include "rend/PassTimer.h"
#include "rend/IndexBuffer.h"
#include "core/Object.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/RenderStates.h"
#include "rend/SamplerSet.h"
#include "rend/StandardMatrix.h"
#include "rend/VertexArrayObject.h"
#include "rend/VertexBuffer.h"

#include <GL/glew.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum ClearFlags : uint32_t
{
    CLEAR_COLOR = 1u << 0,
    CLEAR_DEPTH = 1u << 1,
    CLEAR_STENCIL = 1u << 2,
    CLEAR_ALL = CLEAR_COLOR | CLEAR_DEPTH | CLEAR_STENCIL,
};

// The one object everything draws through. It owns the bindings (target, program,
// buffers, sampler set), caches the fixed-function state and (through GLBindings) every
// bind so only changed values reach GL, keeps the fourteen standard matrices for the
// programs that declare them, and counts per frame the GL calls it issued and the ones its
// caches saved.
class Device : public Object
{
public:
    // Needs a current GL context.
    Device();
    ~Device() override;

    // Start of every frame: default states (through the cache), identity matrices, no
    // program, buffers or sampler set; the framebuffer stays. Starts a new counter frame.
    // GL keeps what it has bound, so binding the same objects next frame costs no call.
    void resetDevice();
    // While on, every state and bind call is checked against GL first and the redundant
    // ones are counted (DeviceCounters::redundant). Slow: for benchmarks.
    void setAudit(bool on);
    // While on, the GPU is waited for at every change of draw target and the time charged to
    // the pass that ended (getFramePasses). Slow: for benchmarks.
    void setPassTiming(bool on);

    // Null leaves the window's framebuffer bound and the viewport as it was.
    void setFramebuffer(const RefPtr<Framebuffer>& framebuffer);
    // Back to the window's back buffer; nothing happens when it is already current.
    void setBackbuffer(int32_t width, int32_t height);
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void setScissor(int32_t x, int32_t y, int32_t width, int32_t height);

    void setClearColor(float r, float g, float b, float a);
    void setClearDepth(double depth);
    void setClearStencil(int32_t value);
    // A combination of ClearFlags.
    void clear(uint32_t flags);
    // Need a current framebuffer. The depth-stencil clear always sets stencil to 0.
    void clearColorBuffer(int32_t drawBuffer, const float rgba[4]);
    void clearDepthStencilBuffer(float depth);

    // Makes the program current (the only way a program is bound) and hands it the
    // per-frame matrices it declares (projection, view, texture and view-normal matrices
    // and their inverses), even when it is already current. Uniforms are set on a
    // program after this call.
    void setProgram(const RefPtr<Program>& program);
    // Needs a current program: its inputs are fed from the buffer by semantic name.
    void setVertexBuffer(const RefPtr<VertexBuffer>& buffer);
    void setIndexBuffer(const RefPtr<IndexBuffer>& buffer);
    // Bound at the next draw whose program samples anything; a program without samplers
    // (a depth-only pass) binds none of it.
    void setSamplerSet(const RefPtr<SamplerSet>& samplerSet);
    // One texture to the unit of the current program's sampler `name`.
    void setSampler(std::string_view name, const RefPtr<Texture>& texture);

    void setBlendState(const BlendState& state);
    void setDepthStencilState(const DepthStencilState& state);
    void setRasterizerState(const RasterizerState& state);
    // Point sprites: the program writes gl_PointSize while this is on.
    void setProgramPointSize(bool enabled);
    // Depth of filled polygons pushed back by factor x slope + units x the smallest depth step,
    // for shadow maps that must not shadow their own surfaces. Off: the offset is not applied.
    void setPolygonOffset(bool enabled, float factor, float units);

    // Stores the matrix; the current program (if any) receives it at once when it
    // declares it. Ids 0 to 9 take a Mat4, 10 to 13 a Mat3.
    void setMatrix(int id, const Mat4& matrix);
    void setMatrix(int id, const Mat3& matrix);
    // Stores the matrix without sending it: the next setProgram hands it to its program.
    void storeMatrix(int id, const Mat4& matrix);
    const Mat4& getMatrix4(int id) const;
    const Mat3& getMatrix3(int id) const;

    void drawArrays(int32_t primitiveType, int32_t firstVertex, int32_t vertexCount);
    void drawElements(int32_t primitiveType, int32_t indexCount);
    void drawRangeElements(int32_t primitiveType, uint32_t startIndex, uint32_t endIndex, int32_t indexCount,
                           int32_t firstIndex);
    void drawElementsInstanced(int32_t primitiveType, int32_t indexCount, int32_t firstIndex, int32_t numInstances);

    // RGBA8 pixels of the window's back buffer, rows bottom first, tightly packed; for
    // writing rendered frames to files.
    void readBackbuffer(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba);
    // The same from a framebuffer's first colour attachment.
    void readFramebuffer(const RefPtr<Framebuffer>& framebuffer, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t* rgba);
    // Waits until the GPU has finished everything issued so far: for timing frames. Ends
    // the open pass while passes are timed.
    void finish();

    const RefPtr<Framebuffer>& getFramebuffer() const { return m_framebuffer; }
    const RefPtr<Program>& getProgram() const { return m_program; }
    const RefPtr<VertexBuffer>& getVertexBuffer() const { return m_vertexBuffer; }
    const RefPtr<IndexBuffer>& getIndexBuffer() const { return m_indexBuffer; }
    const RefPtr<SamplerSet>& getSamplerSet() const { return m_samplerSet; }
    GLenum getIndexType() const { return m_indexType; }
    const BlendState& getBlendState() const { return m_blendState; }
    const DepthStencilState& getDepthStencilState() const { return m_depthStencilState; }
    const RasterizerState& getRasterizerState() const { return m_rasterizerState; }

    // The frame in progress (since the last resetDevice) and the one before it.
    const DeviceCounters& getFrameCounters() const { return m_frame; }
    const DeviceCounters& getLastFrameCounters() const { return m_lastFrame; }
    // The passes of the frame in progress up to the last finish(), while passes are timed.
    const std::vector<PassTime>& getFramePasses() const { return m_passTimer.passes(); }

private:
    // Compare, store, call GL: the one path by which a cached value reaches GL. `apply`
    // makes the GL calls for the wanted value; an unchanged value counts as filtered.
    template <class Cached, class Wanted, class Apply>
    void update(Cached&& cached, const Wanted& wanted, Apply&& apply)
    {
        updateIf(!(cached == wanted), cached, wanted, apply);
    }
    template <class Cached, class Wanted, class Apply>
    void updateIf(bool changed, Cached&& cached, const Wanted& wanted, Apply&& apply)
    {
        if (!changed) {
            ++m_frame.filtered[CALL_STATE];
            return;
        }
        apply(wanted);
        cached = wanted;
    }
    void enable(GLenum capability, bool on);
    void issued(DeviceCall kind, uint32_t calls = 1) { m_frame.issued[kind] += calls; }
    // While auditing: a state call about to be sent whose value GL already has is redundant.
    template <class GLHasIt>
    void auditState(GLHasIt&& glHasIt)
    {
        if (m_audit && glHasIt())
            ++m_frame.redundant[CALL_STATE];
    }

    // Disables the enabled attribute arrays outside `wanted` (bit i: location i).
    void setAttributeArrays(uint32_t wanted);
    // What a draw needs first: the sampler set bound, stale attribute arrays off.
    void beforeDraw();
    void bindSamplers();
    void uploadMatrix(int id);
    // The draw target is about to change: the pass drawn so far ends (while timing passes).
    void endPass();
    // Around a clear while passes are timed: the clear is a pass of its own.
    void beginClear();
    void endClear();
    // "<what> <width>x<height>" of the current target, naming a timed pass.
    std::string passName(const char* what) const;

    RefPtr<Framebuffer> m_framebuffer;
    RefPtr<Program> m_program;
    RefPtr<VertexBuffer> m_vertexBuffer;
    RefPtr<IndexBuffer> m_indexBuffer;
    RefPtr<VertexArrayObject> m_vertexArray;
    RefPtr<SamplerSet> m_samplerSet;
    // The set whose textures GL holds, kept across frames to know which units to empty.
    RefPtr<SamplerSet> m_boundSamplerSet;
    // Blending per draw buffer as GL has it (bit i: buffer i); a new context blends nowhere.
    uint32_t m_blendBits = 0;
    bool m_samplersPending = false;
    bool m_attributesPending = true;
    bool m_audit = false;
    bool m_timePasses = false;
    PassTimer m_passTimer;
    // Unknown (empty) until first set: the context's start values are not assumed.
    std::optional<std::array<GLint, 4>> m_viewport;
    std::optional<std::array<GLint, 4>> m_scissor;
    std::optional<std::array<GLfloat, 4>> m_clearColor;
    std::optional<double> m_clearDepth;
    std::optional<int32_t> m_clearStencil;
    std::optional<bool> m_programPointSize;
    std::optional<std::array<float, 2>> m_polygonOffset;
    std::optional<bool> m_polygonOffsetFill;
    GLenum m_indexType = GL_UNSIGNED_SHORT;
    int32_t m_indexSize = 2;
    BlendState m_blendState;
    DepthStencilState m_depthStencilState;
    RasterizerState m_rasterizerState;
    Mat4 m_matrices4[SM_FIRST_MAT3];
    Mat3 m_matrices3[SM_MAX_MATRICES - SM_FIRST_MAT3];
    DeviceCounters m_frame;
    DeviceCounters m_lastFrame;
};
