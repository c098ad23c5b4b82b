#pragma once

#include <GL/glew.h>
#include <cstdint>

// Fixed-function render state as plain records of small indices. The device maps the
// indices to GL values through the tables below and sends only what changed.

enum BlendFactor : int32_t {
    BLEND_ZERO,
    BLEND_ONE,
    BLEND_SRC_ALPHA,
    BLEND_ONE_MINUS_SRC_ALPHA,
    BLEND_DST_ALPHA,
    BLEND_ONE_MINUS_DST_ALPHA,
    BLEND_SRC_COLOR,
    BLEND_ONE_MINUS_SRC_COLOR,
    BLEND_DST_COLOR,
    BLEND_ONE_MINUS_DST_COLOR,
    BLEND_FACTOR_COUNT
};

// Operation 0 and 1 both add; every blend state of the show uses 1.
enum BlendOperation : int32_t {
    BLEND_OP_ADD_ALIAS,
    BLEND_OP_ADD,
    BLEND_OP_MAX,
    BLEND_OP_SUBTRACT,
    BLEND_OP_REVERSE_SUBTRACT,
    BLEND_OP_COUNT
};

enum Comparison : int32_t {
    CMP_ALWAYS,
    CMP_LESS,
    CMP_LEQUAL,
    CMP_EQUAL,
    CMP_NOTEQUAL,
    CMP_GEQUAL,
    CMP_GREATER,
    CMP_NEVER,
    COMPARISON_COUNT
};

enum StencilOperation : int32_t {
    STENCIL_ZERO,
    STENCIL_KEEP,
    STENCIL_REPLACE,
    STENCIL_INCR,
    STENCIL_DECR,
    STENCIL_INVERT,
    STENCIL_INCR_WRAP,
    STENCIL_DECR_WRAP,
    STENCIL_OPERATION_COUNT
};

enum FrontFace : int32_t { FRONT_CW, FRONT_CCW, FRONT_FACE_COUNT };

enum CullFace : int32_t { CULL_FRONT, CULL_BACK, CULL_FRONT_AND_BACK, CULL_FACE_COUNT };

// Blending is managed per draw buffer for buffers 0 to 3.
constexpr int BLEND_TARGET_COUNT = 4;
constexpr int BLEND_PRESET_COUNT = 10;

// Default member values are the ones resetDevice applies.
struct BlendState
{
    bool enabled = false;
    int32_t op = BLEND_OP_ADD;
    int32_t srcColor = BLEND_ZERO;
    int32_t srcAlpha = BLEND_ZERO;
    int32_t dstColor = BLEND_ZERO;
    int32_t dstAlpha = BLEND_ZERO;
    bool writeRed = true;
    bool writeGreen = true;
    bool writeBlue = true;
    bool writeAlpha = true;
    // Bit i: blending on draw buffer i.
    uint32_t targetMask = 0;

    // Blending on draw buffer 0 with one of the ten standard factor pairs.
    static BlendState fromPreset(int preset);

    bool operator==(const BlendState&) const = default;
};

struct DepthStencilState
{
    bool depthEnable = false;
    bool depthWrite = true;
    bool depthClamp = false;
    int32_t depthFunc = CMP_LESS;
    bool stencilEnable = false;
    int32_t stencilRef = 0;
    // Both the stencil write mask and the compare mask.
    uint32_t stencilMask = 0xFFFFFFFFu;
    int32_t stencilFunc = CMP_ALWAYS;
    int32_t stencilFail = STENCIL_KEEP;
    int32_t depthFail = STENCIL_KEEP;
    int32_t stencilPass = STENCIL_KEEP;

    bool operator==(const DepthStencilState&) const = default;
};

struct RasterizerState
{
    float pointSize = 1.0f;
    float lineWidth = 1.0f;
    bool cullEnable = true;
    int32_t frontFace = FRONT_CCW;
    int32_t cullFace = CULL_BACK;
    bool scissorEnable = false;
    bool clampFragmentColor = true;
    bool clampVertexColor = true;
    bool clampReadColor = true;

    bool operator==(const RasterizerState&) const = default;
};

// Index to GL value; an index outside its table is a broken invariant.
GLenum getNativeBlendFactor(int32_t factor);
GLenum getNativeBlendOperation(int32_t op);
GLenum getNativeComparison(int32_t comparison);
GLenum getNativeStencilOperation(int32_t op);
GLenum getNativeFrontFace(int32_t face);
GLenum getNativeCullFace(int32_t face);
