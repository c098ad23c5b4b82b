#pragma once

#include "rend/Device.h"
#include "rend/Program.h"
#include "core/RefPtr.h"
#include "rend/Texture.h"
#include "rend/VertexBuffer.h"

#include <string_view>
#include <vector>

// Flat rectangles and lines of text in window pixels (origin at the top left), drawn over
// whatever the window shows with the engine's "text" program and font picture. Everything
// added between begin and draw goes into one vertex buffer and is drawn in the order
// added, one draw per run of one colour.
class OverlayBatch
{
public:
    struct Color
    {
        float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
        bool operator==(const Color&) const = default;
    };

    // The "text" program and the font picture; false, with a log line, when either is missing.
    [[nodiscard]] bool initiate(const RefPtr<Program>& program, const RefPtr<Texture>& font);

    void begin(int width, int height);
    void rect(float x, float y, float width, float height, const Color& color);
    // Left edge x, top edge y; returns the x after the last glyph.
    float text(float x, float y, float glyphHeight, std::string_view text, const Color& color);
    // A glyph's width at a height: the font is fixed-width.
    static float advance(float glyphHeight);
    // Blended over the window's back buffer, with no depth test.
    void draw(RefPtr<Device>& device);

private:
    struct Vertex
    {
        float x, y, u, v;
    };
    struct Run
    {
        Color color;
        int first = 0;
        int count = 0;
    };
    void quad(float x, float y, float width, float height, float u0, float v0, float u1, float v1, const Color& color);
    [[nodiscard]] bool upload();

    RefPtr<Program> m_program;
    RefPtr<Texture> m_font;
    RefPtr<VertexBuffer> m_buffer;
    std::vector<Vertex> m_vertices;
    std::vector<Run> m_runs;
    int m_width = 1;
    int m_height = 1;
};
