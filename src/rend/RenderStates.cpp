/*
 * Translates the small state indices to GL enums by array lookup and expands a preset number into
 * a full BlendState. Each table is indexed by the enum of the same subject, so the entry order is
 * the mapping itself. A BlendState from a preset still holds indices, which become GL values when
 * the getNative functions are called on them.
 */
#include "rend/RenderStates.h"

#include "core/Assert.h"
#include "rend/GLTable.h"

#include <array>

namespace {

// Entries follow BlendFactor order. The array length comes from the enum's count, so an extra
// entry fails to compile, but a forgotten one silently becomes 0, which is GL_ZERO.
constexpr std::array<GLenum, BLEND_FACTOR_COUNT> kBlendFactors = {
    GL_ZERO,      GL_ONE,           GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
};

constexpr std::array<GLenum, BLEND_OP_COUNT> kBlendOperations = {
    GL_FUNC_ADD, GL_FUNC_ADD, GL_MAX, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
};

constexpr std::array<GLenum, COMPARISON_COUNT> kComparisons = {
    GL_ALWAYS, GL_LESS, GL_LEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_GEQUAL, GL_GREATER, GL_NEVER,
};

constexpr std::array<GLenum, STENCIL_OPERATION_COUNT> kStencilOperations = {
    GL_ZERO, GL_KEEP, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP,
};

constexpr std::array<GLenum, FRONT_FACE_COUNT> kFrontFaces = {GL_CW, GL_CCW};

constexpr std::array<GLenum, CULL_FACE_COUNT> kCullFaces = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};

struct BlendPreset
{
    int32_t op;
    int32_t srcColor;
    int32_t dstColor;
};

// Preset 0 with a source alpha of 0.25 gives 0.25 * source + 0.75 * destination. Preset 6 uses
// GL_MAX, for which GL ignores both factors.
constexpr std::array<BlendPreset, BLEND_PRESET_COUNT> kBlendPresets = {{
    {BLEND_OP_ADD, BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA},
    {BLEND_OP_ADD, BLEND_ONE, BLEND_ONE_MINUS_SRC_ALPHA},
    {BLEND_OP_ADD, BLEND_ONE_MINUS_DST_ALPHA, BLEND_ONE},
    {BLEND_OP_ADD, BLEND_DST_ALPHA, BLEND_ZERO},
    {BLEND_OP_ADD, BLEND_ZERO, BLEND_SRC_ALPHA},
    {BLEND_OP_ADD, BLEND_DST_COLOR, BLEND_ZERO},
    {BLEND_OP_MAX, BLEND_ONE, BLEND_ONE_MINUS_SRC_ALPHA},
    {BLEND_OP_SUBTRACT, BLEND_ONE, BLEND_ONE_MINUS_SRC_ALPHA},
    {BLEND_OP_ADD, BLEND_SRC_ALPHA, BLEND_ONE},
    {BLEND_OP_ADD, BLEND_ONE, BLEND_ONE},
}};

} // namespace

BlendState BlendState::fromPreset(int preset)
{
    ASSERT(preset >= 0 && preset < BLEND_PRESET_COUNT, "pass a blend preset below BLEND_PRESET_COUNT");
    const BlendPreset& p = kBlendPresets[static_cast<std::size_t>(preset)];
    // Starts from the defaults, so the alpha factors stay BLEND_ZERO and all four colour channels
    // stay writable.
    BlendState state;
    state.enabled = true;
    state.op = p.op;
    state.srcColor = p.srcColor;
    state.dstColor = p.dstColor;
    // Bit 0 alone, so blending is on for draw buffer 0 and off for buffers 1 to 3.
    state.targetMask = 1;
    return state;
}

GLenum getNativeBlendFactor(int32_t factor) { return lookupGLValue(kBlendFactors, factor); }
GLenum getNativeBlendOperation(int32_t op) { return lookupGLValue(kBlendOperations, op); }
GLenum getNativeComparison(int32_t comparison) { return lookupGLValue(kComparisons, comparison); }
GLenum getNativeStencilOperation(int32_t op) { return lookupGLValue(kStencilOperations, op); }
GLenum getNativeFrontFace(int32_t face) { return lookupGLValue(kFrontFaces, face); }
GLenum getNativeCullFace(int32_t face) { return lookupGLValue(kCullFaces, face); }
