// The device's fixed-function state cache: each record field (or group of fields that
// one GL call sets) goes through Device::update, so GL hears only of changes.
#include "rend/Device.h"

#include "core/Assert.h"
#include "core/Log.h"
#include "rend/GLBindings.h"
#include "rend/GLCheck.h"

#include <cmath>
#include <tuple>

namespace {

// Point size and line width changes this small are not worth a GL call.
constexpr float kSizeThreshold = 0.1f;

// Strictly greater than the threshold: from a cached 1.0, a wanted 1.05 counts as unchanged and
// 1.25 as changed. A NaN on either side compares false, so it also counts as unchanged.
bool sizeChanged(float cached, float wanted)
{
    return std::fabs(static_cast<float>(wanted - cached)) > kSizeThreshold;
}

} // namespace

// Does no filtering of its own: each caller in this file reaches it from inside an update
// callback, once the record has shown a change. It switches a capability for all draw buffers;
// per-buffer blend switches are sent separately in setBlendState.
void Device::enable(GLenum capability, bool on)
{
    // The audit has to ask before the switch is sent. Afterwards GL would hold the wanted value in
    // any case and the answer would mean nothing.
    auditState([&] { return GLBindings::glHasEnabled(capability, on); });
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
    CHECK_GL_ERROR();
    issued(CALL_STATE);
}

void Device::setProgramPointSize(bool enabled)
{
    // An empty optional equals neither true nor false, so a record that holds no value yet lets
    // the first call through whichever way it switches.
    update(m_programPointSize, std::optional(enabled), [&](const auto&) { enable(GL_PROGRAM_POINT_SIZE, enabled); });
}

// Factor and units are looked at only while the offset is on. Calls with (true, 1, 2), (false, 0,
// 0), (true, 1, 2) send the pair and the switch, then only the switch off, then only the switch
// on, because the zeros of the second call never reach the record.
void Device::setPolygonOffset(bool enabled, float factor, float units)
{
    if (enabled) {
        // One GL call sets both numbers, so they are compared as a pair: a change in either sends
        // both.
        const std::array<float, 2> offset = {factor, units};
        update(m_polygonOffset, std::optional(offset), [&](const auto&) {
            auditState([&] {
                return GLBindings::glHasFloats(GL_POLYGON_OFFSET_FACTOR, &factor, 1) &&
                       GLBindings::glHasFloats(GL_POLYGON_OFFSET_UNITS, &units, 1);
            });
            glPolygonOffset(factor, units);
            CHECK_GL_ERROR();
            issued(CALL_STATE);
        });
    }
    update(m_polygonOffsetFill, std::optional(enabled), [&](const auto&) { enable(GL_POLYGON_OFFSET_FILL, enabled); });
}

// Works in two stages: first the blend switches per draw buffer, then factors, equation and colour
// mask. Only the factors depend on blending being on.
void Device::setBlendState(const BlendState& state)
{
    BlendState& cache = m_blendState;
    // The per-buffer switches GL ends up with: a changed buffer bit sets that buffer, and the
    // whole switch turning on or off sets every buffer. Only the buffers that end up
    // different from what GL has are sent, as one call when all of them agree.
    constexpr uint32_t all = (1u << BLEND_TARGET_COUNT) - 1;
    // Bits above the last draw buffer are cut off, so stray bits in targetMask cannot cause a
    // call.
    const uint32_t changedBits = (state.targetMask ^ cache.targetMask) & all;
    // Buffers whose mask bit did not change keep what GL has now. With four buffers, GL at 0011,
    // the cached mask 0011 and a new mask 0110, the changed bits are 0101 and the result is (0011
    // & 1010) | (0110 & 0101) = 0110.
    uint32_t bits = (m_blendBits & ~changedBits) | (state.targetMask & changedBits);
    if (state.enabled != cache.enabled) {
        // Replaces the per-buffer result above: at the moment blending goes on or off, targetMask
        // has no say in which buffers switch.
        bits = state.enabled ? all : 0;
        if (state.enabled && state.targetMask == 0) {
            Log::instance().writeLine("DETTE SKAL ALDRI SKJE MED BlendState!!!");
            ASSERT(0, "a blend state that turns blending on must name its draw buffers in targetMask");
        }
    }
    // Stored by hand because neither field is sent to GL as it stands; they are the base the next
    // call compares with. They must be stored after the two comparisons above, or no change would
    // be seen.
    cache.targetMask = state.targetMask;
    cache.enabled = state.enabled;
    updateIf(bits != m_blendBits, m_blendBits, bits, [&](uint32_t wanted) {
        // The plain GL_BLEND switch acts on every draw buffer, so one call covers the uniform
        // cases. A mixed pattern has to go buffer by buffer.
        if (wanted == all || wanted == 0) {
            enable(GL_BLEND, wanted == all);
            return;
        }
        for (GLuint i = 0; i < BLEND_TARGET_COUNT; ++i) {
            const uint32_t bit = 1u << i;
            // m_blendBits must still hold the old bits here, so the callback has to run before the
            // new ones are stored; otherwise the XOR would be zero and nothing sent. Going from
            // 0011 to 0110 touches buffers 0 and 2 only.
            if (((wanted ^ m_blendBits) & bit) == 0)
                continue;
            auditState([&] { return (glIsEnabledi(GL_BLEND, i) == GL_TRUE) == ((wanted & bit) != 0); });
            if (wanted & bit)
                glEnablei(GL_BLEND, i);
            else
                glDisablei(GL_BLEND, i);
            CHECK_GL_ERROR();
            issued(CALL_STATE);
        }
    });

    // Factors have no effect while blending is off, so they are neither sent nor recorded then,
    // and the record keeps the pair GL last received.
    if (state.enabled) {
        // Zero alpha factors mean "alpha blends like colour": the single-function form.
        update(std::tie(cache.srcColor, cache.dstColor, cache.srcAlpha, cache.dstAlpha),
               std::tie(state.srcColor, state.dstColor, state.srcAlpha, state.dstAlpha), [&](const auto&) {
                   auditState([&] {
                       // Mirrors the choice of call below: glBlendFunc copies the colour factors
                       // to alpha, so in that form GL must be expected to report the colour
                       // factors for alpha, not the zeros of the state.
                       const bool single = state.srcAlpha == 0 && state.dstAlpha == 0;
                       const GLint factors[4] = {GLint(getNativeBlendFactor(state.srcColor)),
                                                 GLint(getNativeBlendFactor(state.dstColor)),
                                                 GLint(getNativeBlendFactor(single ? state.srcColor : state.srcAlpha)),
                                                 GLint(getNativeBlendFactor(single ? state.dstColor : state.dstAlpha))};
                       return GLBindings::glHasInts(GL_BLEND_SRC_RGB, &factors[0], 1) &&
                              GLBindings::glHasInts(GL_BLEND_DST_RGB, &factors[1], 1) &&
                              GLBindings::glHasInts(GL_BLEND_SRC_ALPHA, &factors[2], 1) &&
                              GLBindings::glHasInts(GL_BLEND_DST_ALPHA, &factors[3], 1);
                   });
                   // Both alpha factors must be zero for the short form. If only one is zero, it
                   // is translated and sent as a factor of its own.
                   if (state.srcAlpha == 0 && state.dstAlpha == 0)
                       glBlendFunc(getNativeBlendFactor(state.srcColor), getNativeBlendFactor(state.dstColor));
                   else
                       glBlendFuncSeparate(getNativeBlendFactor(state.srcColor), getNativeBlendFactor(state.dstColor),
                                           getNativeBlendFactor(state.srcAlpha), getNativeBlendFactor(state.dstAlpha));
                   CHECK_GL_ERROR();
                   issued(CALL_STATE);
               });
    }

    update(cache.op, state.op, [&](int32_t op) {
        const GLint equation = GLint(getNativeBlendOperation(op));
        // glBlendEquation sets the colour and alpha equations together, so asking for the colour
        // one is enough.
        auditState([&] { return GLBindings::glHasInts(GL_BLEND_EQUATION_RGB, &equation, 1); });
        glBlendEquation(getNativeBlendOperation(op));
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });

    // Outside the blending branch because the colour mask also governs unblended draws and colour
    // clears.
    update(std::tie(cache.writeRed, cache.writeGreen, cache.writeBlue, cache.writeAlpha),
           std::tie(state.writeRed, state.writeGreen, state.writeBlue, state.writeAlpha), [&](const auto&) {
               auditState([&] {
                   const GLint mask[4] = {state.writeRed, state.writeGreen, state.writeBlue, state.writeAlpha};
                   return GLBindings::glHasInts(GL_COLOR_WRITEMASK, mask, 4);
               });
               glColorMask(state.writeRed, state.writeGreen, state.writeBlue, state.writeAlpha);
               CHECK_GL_ERROR();
               issued(CALL_STATE);
           });
}

// The compare function is sent only while the depth test is on, and the stencil settings only
// while the stencil test is on. Fields skipped this way stay out of the record too, so it keeps
// matching GL and the next enabling call sends what differs.
void Device::setDepthStencilState(const DepthStencilState& state)
{
    DepthStencilState& cache = m_depthStencilState;
    if (state.depthEnable) {
        update(cache.depthEnable, true, [&](bool) { enable(GL_DEPTH_TEST, true); });
        update(cache.depthFunc, state.depthFunc, [&](int32_t func) {
            const GLint native = GLint(getNativeComparison(func));
            auditState([&] { return GLBindings::glHasInts(GL_DEPTH_FUNC, &native, 1); });
            glDepthFunc(getNativeComparison(func));
            CHECK_GL_ERROR();
            issued(CALL_STATE);
        });
    } else {
        update(cache.depthEnable, false, [&](bool) { enable(GL_DEPTH_TEST, false); });
    }

    // Sent even with the depth test off, because the depth mask also decides whether a depth clear
    // writes anything.
    update(cache.depthWrite, state.depthWrite, [&](bool write) {
        const GLint native = write ? GL_TRUE : GL_FALSE;
        auditState([&] { return GLBindings::glHasInts(GL_DEPTH_WRITEMASK, &native, 1); });
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
    update(cache.depthClamp, state.depthClamp, [&](bool clamp) { enable(GL_DEPTH_CLAMP, clamp); });

    // Leaving here keeps the stencil operations, mask and function of the last enabled state in
    // both GL and the record.
    if (!state.stencilEnable) {
        update(cache.stencilEnable, false, [&](bool) { enable(GL_STENCIL_TEST, false); });
        return;
    }
    update(cache.stencilEnable, true, [&](bool) { enable(GL_STENCIL_TEST, true); });
    // The mask is both the write mask and the compare mask: a new mask re-sends the
    // function too, so compare the function's inputs before the mask is cached.
    const bool functionChanged = std::tie(cache.stencilFunc, cache.stencilRef, cache.stencilMask) !=
                                 std::tie(state.stencilFunc, state.stencilRef, state.stencilMask);
    update(std::tie(cache.stencilFail, cache.depthFail, cache.stencilPass),
           std::tie(state.stencilFail, state.depthFail, state.stencilPass), [&](const auto&) {
               // GL takes the results in the order stencil fails, depth fails, both pass.
               glStencilOp(getNativeStencilOperation(state.stencilFail), getNativeStencilOperation(state.depthFail),
                           getNativeStencilOperation(state.stencilPass));
               CHECK_GL_ERROR();
               issued(CALL_STATE);
           });
    update(cache.stencilMask, state.stencilMask, [&](uint32_t mask) {
        glStencilMask(mask);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
    // The flag, not the stored pair, decides. If only the mask goes from 0xFF to 0x0F, function
    // and reference compare equal, yet glStencilFunc must go out again because it carries the
    // compare mask.
    updateIf(functionChanged, std::tie(cache.stencilFunc, cache.stencilRef),
             std::tie(state.stencilFunc, state.stencilRef), [&](const auto&) {
                 glStencilFunc(getNativeComparison(state.stencilFunc), state.stencilRef, state.stencilMask);
                 CHECK_GL_ERROR();
                 issued(CALL_STATE);
             });
}

// Each field is filtered on its own and none depends on another: the cull face, for instance, is
// sent even while culling is off, so switching culling on later needs no other call.
void Device::setRasterizerState(const RasterizerState& state)
{
    RasterizerState& cache = m_rasterizerState;
    update(cache.cullEnable, state.cullEnable, [&](bool on) { enable(GL_CULL_FACE, on); });
    update(cache.frontFace, state.frontFace, [&](int32_t face) {
        const GLint native = GLint(getNativeFrontFace(face));
        auditState([&] { return GLBindings::glHasInts(GL_FRONT_FACE, &native, 1); });
        glFrontFace(getNativeFrontFace(face));
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
    update(cache.cullFace, state.cullFace, [&](int32_t face) {
        const GLint native = GLint(getNativeCullFace(face));
        auditState([&] { return GLBindings::glHasInts(GL_CULL_FACE_MODE, &native, 1); });
        glCullFace(getNativeCullFace(face));
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
    update(cache.scissorEnable, state.scissorEnable, [&](bool on) { enable(GL_SCISSOR_TEST, on); });
    // The threshold replaces exact comparison here and for the line width, so a size drifting by
    // tiny steps does not cost a call per step.
    updateIf(sizeChanged(cache.pointSize, state.pointSize), cache.pointSize, state.pointSize, [&](float size) {
        glPointSize(size);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
    updateIf(sizeChanged(cache.lineWidth, state.lineWidth), cache.lineWidth, state.lineWidth, [&](float width) {
        glLineWidth(width);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
    // Vertex and fragment colour clamping do not exist in a core profile (GL rejects
    // them); only the read clamp reaches GL, the other two are kept as given.
    cache.clampFragmentColor = state.clampFragmentColor;
    cache.clampVertexColor = state.clampVertexColor;
    // A bool can ask for GL_TRUE or GL_FALSE but not for GL_FIXED_ONLY, the value a new context
    // starts with.
    update(cache.clampReadColor, state.clampReadColor, [&](bool clamp) {
        glClampColor(GL_CLAMP_READ_COLOR, clamp ? GL_TRUE : GL_FALSE);
        CHECK_GL_ERROR();
        issued(CALL_STATE);
    });
}
