#include "effects/LensFlare.h"

#include "core/Log.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"
#include "rend/Device.h"
#include "rend/PrimitiveType.h"
#include "rend/SampleSetBuilder.h"
#include "formats/VertexSemantic.h"

#include <cstdint>

namespace {

struct ElementSpec
{
    float position;
    uint8_t r, g, b;
    float size;
    int column;
};

// Place along the line, colour, full size and column of the flare texture.
constexpr ElementSpec kElements[LensFlare::ELEMENT_COUNT] = {
    {-0.5f, 50, 25, 50, 0.7f, 0},  {0.3f, 100, 255, 200, 0.4f, 0}, {1.2f, 100, 50, 50, 1.0f, 0},
    {1.5f, 50, 100, 50, 1.5f, 0},  {-0.3f, 200, 50, 50, 0.7f, 1},  {0.6f, 50, 100, 50, 0.9f, 1},
    {0.7f, 50, 200, 200, 0.4f, 1}, {-0.7f, 50, 100, 25, 0.7f, 2},  {0.0f, 25, 25, 25, 0.6f, 2},
    {2.0f, 25, 50, 100, 1.4f, 2},
};

constexpr float kByteToUnit = 0.003921568859f;

// Two floats of position, two of texture coordinate, three of colour.
struct FlareVertex
{
    float x, y, u, v, r, g, b;
};
static_assert(sizeof(FlareVertex) == 28);

constexpr int kVertexCount = LensFlare::ELEMENT_COUNT * 4;
constexpr int kIndexCount = LensFlare::ELEMENT_COUNT * 6;

} // namespace

bool LensFlare::initiate(float scale)
{
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        const ElementSpec& spec = kElements[i];
        Element& e = m_elements[i];
        e.position = spec.position;
        e.halfSize = spec.size / 2.0f * scale;
        e.color = Vec3(spec.r * kByteToUnit, spec.g * kByteToUnit, spec.b * kByteToUnit);
        // Column 0 starts a third before 0: the repeating texture wraps it onto its last third.
        const float u0 = static_cast<float>(spec.column - 1) / 3.0f;
        const float u1 = u0 + 1.0f / 3.0f;
        e.texCoords[0] = Vec2(u1, 1.0f);
        e.texCoords[1] = Vec2(u0, 1.0f);
        e.texCoords[2] = Vec2(u0, 0.0f);
        e.texCoords[3] = Vec2(u1, 0.0f);
    }

    m_program = ProgramLibrary::instance().find("lensflare");
    if (!m_program) {
        Log::instance().writeLine("LensFlare: missing program lensflare");
        return false;
    }
    const RefPtr<Texture>& flares = TextureLibrary::instance().find("lensflares.jpg");
    if (!flares) {
        Log::instance().writeLine("LensFlare: missing texture lensflares.jpg");
        return false;
    }
    SampleSetBuilder builder;
    builder.setProgram(m_program);
    builder.newSamplerSet();
    if (!builder.mapSampler("flares", flares))
        return false;
    m_samplerSet = builder.getSamplerSet();

    m_vertexBuffer = new VertexBuffer();
    m_vertexBuffer->setStride(sizeof(FlareVertex));
    m_vertexBuffer->addAttribute(VS_POSITION, 0, 2);
    m_vertexBuffer->addAttribute(VS_TEXCOORD, 8, 2);
    m_vertexBuffer->addAttribute(VS_COLOR, 16, 3);
    m_vertexBuffer->create();
    m_vertexBuffer->bind();
    const bool vertices = m_vertexBuffer->bufferData(BufferObject::USAGE_STREAM_DRAW, kVertexCount * sizeof(FlareVertex), nullptr);
    m_vertexBuffer->unbind();

    uint16_t indices[kIndexCount];
    for (int i = 0; i < ELEMENT_COUNT; ++i) {
        const uint16_t base = static_cast<uint16_t>(4 * i);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        for (int k = 0; k < 6; ++k)
            indices[6 * i + k] = quad[k];
    }
    m_indexBuffer = new IndexBuffer();
    m_indexBuffer->setIndexSize(2);
    m_indexBuffer->create();
    m_indexBuffer->bind();
    const bool stored = m_indexBuffer->bufferData(BufferObject::USAGE_STATIC_DRAW, sizeof(indices), indices);
    m_indexBuffer->unbind();
    if (!vertices || !stored) {
        Log::instance().writeLine("LensFlare: unable to create its buffers");
        return false;
    }
    return true;
}

void LensFlare::update(const Vec2& light, float intensity)
{
    m_visible = false;
    if (!m_vertexBuffer)
        return;
    m_vertexBuffer->bind();
    auto* out = static_cast<FlareVertex*>(m_vertexBuffer->map());
    if (!out) {
        m_vertexBuffer->unbind();
        Log::instance().writeLine("LensFlare::update: unable to map the vertex buffer");
        return;
    }
    static constexpr float kCorner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (const Element& e : m_elements) {
        const float cx = light.x - light.x * e.position;
        const float cy = light.y - light.y * e.position;
        const Vec3 c = e.color * intensity;
        for (int k = 0; k < 4; ++k)
            *out++ = FlareVertex{cx + kCorner[k][0] * e.halfSize, cy + kCorner[k][1] * e.halfSize, e.texCoords[k].x,
                                 e.texCoords[k].y, c.x, c.y, c.z};
    }
    m_visible = m_vertexBuffer->unmap();
    m_vertexBuffer->unbind();
}

void LensFlare::update(const Mat4& projection, const Mat4& view, const Vec3& lightWorld, float intensity)
{
    const Vec4 clip = projection * (view * Vec4(lightWorld.x, lightWorld.y, lightWorld.z, 1.0f));
    // At or behind the eye the division would mirror the light onto the screen or blow up.
    if (!(clip.w > 1e-6f)) {
        m_visible = false;
        return;
    }
    update(Vec2(clip.x / clip.w, clip.y / clip.w), intensity);
}

void LensFlare::draw(RefPtr<Device>& device)
{
    if (!m_visible)
        return;
    BlendState additive;
    additive.enabled = true;
    additive.op = BLEND_OP_ADD;
    additive.srcColor = BLEND_ONE;
    additive.dstColor = BLEND_ONE;
    additive.srcAlpha = BLEND_ZERO;
    additive.dstAlpha = BLEND_ZERO;
    additive.targetMask = 1;
    device->setBlendState(additive);

    DepthStencilState overlay;
    overlay.depthEnable = false;
    overlay.depthWrite = false;
    overlay.depthFunc = CMP_LESS;
    device->setDepthStencilState(overlay);

    device->setProgram(m_program);
    device->setSamplerSet(m_samplerSet);
    device->setVertexBuffer(m_vertexBuffer);
    device->setIndexBuffer(m_indexBuffer);
    device->drawElements(PT_TRIANGLES, kIndexCount);
}
