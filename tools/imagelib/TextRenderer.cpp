/*
 * Measures and draws text through one FreeType face that lives as long as the object. If the
 * library or the font fails to open, m_ok stays false, measuring returns 0 and drawing does
 * nothing. drawCentred() searches for a size with measure(), then hands over to draw(). The face's
 * pixel size is shared state, so measure() and draw() set it anew on each call.
 */
#include "imagelib/TextRenderer.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace img {

std::string defaultFontPath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

TextRenderer::TextRenderer(const std::string& fontPath)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return;
    // Stored before the font is opened, so the destructor releases the library even when the face
    // fails.
    m_library = library;
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) != 0)
        return;
    m_face = face;
    m_ok = true;
}

TextRenderer::~TextRenderer()
{
    // The face goes first, because closing the library destroys the faces it still owns.
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

int TextRenderer::measure(const std::string& text, int pixelHeight)
{
    if (!m_ok)
        return 0;
    FT_Face face = static_cast<FT_Face>(m_face);
    FT_Set_Pixel_Sizes(face, 0, pixelHeight);
    int width = 0;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) != 0)
            continue;
        // Advances are in 1/64 pixel, so 704 moves 11 pixels. draw() cuts off the fraction the
        // same way, which keeps measured and drawn widths equal.
        width += static_cast<int>(face->glyph->advance.x >> 6);
    }
    return width;
}

void TextRenderer::draw(Image& target, const std::string& text, int pixelHeight, int x, int baseline, float value)
{
    if (!m_ok)
        return;
    FT_Face face = static_cast<FT_Face>(m_face);
    FT_Set_Pixel_Sizes(face, 0, pixelHeight);
    int penX = x;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int px = penX + g->bitmap_left + static_cast<int>(col);
                // bitmap_top counts upwards from the baseline while rows run down: baseline 40 and
                // top 30 put the first row at 10.
                int py = baseline - g->bitmap_top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= target.width() || py >= target.height())
                    continue;
                float coverage = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f * value;
                target.at(px, py, 0) = std::max(target.at(px, py, 0), coverage);
            }
        penX += static_cast<int>(g->advance.x >> 6);
    }
}

void TextRenderer::drawCentred(Image& target, const std::string& text, int maxPixelHeight, int left, int top, int width,
                               int height, float value)
{
    if (!m_ok)
        return;
    int size = maxPixelHeight;
    // Shrinking stops at 4 pixels even if the text is still too wide; it then overhangs both sides
    // evenly.
    while (size > 4 && measure(text, size) > width)
        --size;
    FT_Face face = static_cast<FT_Face>(m_face);
    // When the loop shrinks down to its floor, the face still holds the last size measured, one
    // larger, so it is set again before the metrics are read.
    FT_Set_Pixel_Sizes(face, 0, size);
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    int textWidth = measure(text, size);
    int x = left + (width - textWidth) / 2;
    // FreeType's descender is negative below the baseline and was negated above. With top 0,
    // height 100, ascender 40 and descender 10, the baseline lands at 25 + 40 = 65.
    int baseline = top + (height - (ascender + descender)) / 2 + ascender;
    draw(target, text, size, x, baseline, value);
}

} // namespace img
