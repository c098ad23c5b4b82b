/*
 * Collects rectangles and characters as textured triangles in window pixels, then draws them over
 * the back buffer. begin() clears the lists and fixes the window size that quad() converts with,
 * so it comes before rect() and text(), and draw() comes last. Both shapes end in quad(), which
 * appends six vertices to one shared list and counts them in a run of one colour. draw() uploads
 * the whole list once and issues one call per run, setting the colour between them.
 */
#include "maker/OverlayBatch.h"

#include "core/Log.h"
#include "formats/FontAtlas.h"
#include "rend/PrimitiveType.h"
#include "formats/VertexSemantic.h"

#include <cstring>

namespace {

constexpr float kCellU = static_cast<float>(FontAtlas::kCellWidth) / FontAtlas::kWidth;
constexpr float kCellV = static_cast<float>(FontAtlas::kCellHeight) / FontAtlas::kHeight;

// Texture rows start at the picture's bottom; the atlas counts its rows from the top.
void cellCoordinates(int cell, float& u0, float& vTop, float& u1, float& vBottom)
{
    u0 = FontAtlas::columnOf(cell) * kCellU;
    u1 = u0 + kCellU;
    vTop = 1.0f - FontAtlas::rowOf(cell) * kCellV;
    vBottom = vTop - kCellV;
}

} // namespace

bool OverlayBatch::initiate(const RefPtr<Program>& program, const RefPtr<Texture>& font)
{
    if (!program || !font) {
        Log::instance().writeLine("Overlay: needs the text program and the font picture");
        return false;
    }
    m_program = program;
    m_font = font;
    m_buffer = new VertexBuffer();
    m_buffer->setStride(sizeof(Vertex));
    // The offsets follow the order in which quad() fills a Vertex: two floats of position, then
    // two of texture coordinates.
    m_buffer->addAttribute(VS_POSITION, 0, 2);
    m_buffer->addAttribute(VS_TEXCOORD, 2 * sizeof(float), 2);
    if (!m_buffer->create()) {
        Log::instance().writeLine("Overlay: unable to create its vertex buffer");
        return false;
    }
    return true;
}

void OverlayBatch::begin(int width, int height)
{
    // At least 1, because quad() divides by both.
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    m_vertices.clear();
    m_runs.clear();
}

float OverlayBatch::advance(float glyphHeight)
{
    // A character is as wide as an atlas cell scaled to the glyph height, so text of n characters
    // spans n equal steps.
    return glyphHeight * FontAtlas::kCellWidth / FontAtlas::kCellHeight;
}

void OverlayBatch::quad(float x, float y, float width, float height, float u0, float v0, float u1, float v1,
                        const Color& color)
{
    // Only neighbours of the same colour share a run; a colour that returns later opens a new one,
    // which keeps the drawing order.
    if (m_runs.empty() || !(m_runs.back().color == color))
        m_runs.push_back({color, static_cast<int>(m_vertices.size()), 0});
    // Window pixels, top left origin, to normalised device coordinates.
    const float left = 2.0f * x / m_width - 1.0f;
    // x = 0 maps to -1 and x = m_width to 1; y is flipped, so y = 0 gives 1, the top edge.
    const float right = 2.0f * (x + width) / m_width - 1.0f;
    const float top = 1.0f - 2.0f * y / m_height;
    const float bottom = 1.0f - 2.0f * (y + height) / m_height;
    const Vertex corners[6] = {{left, top, u0, v0}, {left, bottom, u0, v1},  {right, bottom, u1, v1},
                               {left, top, u0, v0}, {right, bottom, u1, v1}, {right, top, u1, v0}};
    m_vertices.insert(m_vertices.end(), corners, corners + 6);
    m_runs.back().count += 6;
}

void OverlayBatch::rect(float x, float y, float width, float height, const Color& color)
{
    // Every texel of the solid cell is full coverage: sample its middle.
    float u0, vTop, u1, vBottom;
    cellCoordinates(FontAtlas::cellOf(FontAtlas::kSolidCell), u0, vTop, u1, vBottom);
    // Both corners get this one point, so the quad is evenly filled, and rectangles can share the
    // program and texture of the text.
    const float u = 0.5f * (u0 + u1), v = 0.5f * (vTop + vBottom);
    quad(x, y, width, height, u, v, u, v, color);
}

float OverlayBatch::text(float x, float y, float glyphHeight, std::string_view text, const Color& color)
{
    const float step = advance(glyphHeight);
    for (char character : text) {
        if (character != ' ') {
            float u0, vTop, u1, vBottom;
            cellCoordinates(FontAtlas::cellOf(static_cast<unsigned char>(character)), u0, vTop, u1, vBottom);
            quad(x, y, step, glyphHeight, u0, vTop, u1, vBottom, color);
        }
        x += step;
    }
    return x;
}

bool OverlayBatch::upload()
{
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex));
    if (!m_buffer->bind())
        return false;
    bool ok = true;
    // Grown to twice the need, so that somewhat larger frames later fit without a new allocation.
    if (bytes > m_buffer->getSize())
        ok = m_buffer->bufferData(BufferObject::USAGE_DYNAMIC_DRAW, bytes * 2, nullptr);
    if (ok) {
        void* target = m_buffer->mapRange(0, bytes);
        ok = target != nullptr;
        if (ok) {
            std::memcpy(target, m_vertices.data(), static_cast<size_t>(bytes));
            ok = m_buffer->unmap();
        }
    }
    m_buffer->unbind();
    return ok;
}

void OverlayBatch::draw(RefPtr<Device>& device)
{
    // Stopping when nothing was collected also keeps upload() from mapping a range of zero bytes.
    if (m_vertices.empty() || !upload())
        return;
    device->setBackbuffer(m_width, m_height);
    device->setViewport(0, 0, m_width, m_height);
    device->setScissor(0, 0, m_width, m_height);
    BlendState blend;
    blend.enabled = true;
    blend.op = BLEND_OP_ADD;
    blend.srcColor = blend.srcAlpha = BLEND_SRC_ALPHA;
    blend.dstColor = blend.dstAlpha = BLEND_ONE_MINUS_SRC_ALPHA;
    blend.targetMask = 1;
    device->setBlendState(blend);
    DepthStencilState depth;
    depth.depthEnable = false;
    depth.depthWrite = false;
    device->setDepthStencilState(depth);
    RasterizerState raster;
    raster.cullEnable = false;
    device->setRasterizerState(raster);

    device->setProgram(m_program);
    device->setSampler("font", m_font);
    device->setVertexBuffer(m_buffer);
    // Depth testing is off, so later runs lie over earlier ones: the order of the calls to rect()
    // and text() decides what is on top.
    for (const Run& run : m_runs) {
        m_program->setUniform4f("color", run.color.r, run.color.g, run.color.b, run.color.a);
        device->drawArrays(PT_TRIANGLES, run.first, run.count);
    }
}
