/*
 * Turns text into a coverage mask with FreeType and lays that mask over 8-bit RGB pixels. initiate
 * must succeed first, since measure and draw use the face it opens. Both step by the glyph
 * advances plus tracking, so a measured width can serve to place the text. draw only fills the
 * mask; colour and shadow come in with compositeText.
 */
#include "Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

Lettering::~Lettering()
{
    // The face goes before the library that owns it; either may be null if initiate failed or was
    // not called.
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

bool Lettering::initiate(const std::string& fontPath)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        std::fprintf(stderr, "dialogpicture: FreeType does not start\n");
        return false;
    }
    if (FT_New_Face(m_library, fontPath.c_str(), 0, &m_face) != 0) {
        std::fprintf(stderr, "dialogpicture: cannot open the font %s\n", fontPath.c_str());
        return false;
    }
    return true;
}

int Lettering::measure(const std::string& text, int pixelSize, int tracking)
{
    FT_Set_Pixel_Sizes(m_face, 0, pixelSize);
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (FT_Load_Char(m_face, static_cast<unsigned char>(text[i]), FT_LOAD_DEFAULT) != 0)
            continue;
        // Advances are in 1/64 pixel, hence the shift. Tracking goes between letters only: three
        // letters of 10 pixels with tracking 2 measure 34.
        width += static_cast<int>(m_face->glyph->advance.x >> 6) + (i + 1 < text.size() ? tracking : 0);
    }
    return width;
}

void Lettering::draw(TextMask& mask, const std::string& text, int pixelSize, int x, int baseline, int tracking)
{
    FT_Set_Pixel_Sizes(m_face, 0, pixelSize);
    int penX = x;
    for (char c : text) {
        if (FT_Load_Char(m_face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = m_face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int px = penX + glyph->bitmap_left + static_cast<int>(column);
                // bitmap_top counts up from the baseline while rows count down: baseline 100 and
                // top 12 put the first row at 88.
                int py = baseline - glyph->bitmap_top + static_cast<int>(row);
                if (px < 0 || py < 0 || px >= mask.width || py >= mask.height)
                    continue;
                float value = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
                float& cell = mask.coverage[static_cast<size_t>(py) * mask.width + px];
                // The larger value wins where glyphs overlap, so coverage stays within 0 to 1.
                cell = std::max(cell, value);
            }
        penX += static_cast<int>(glyph->advance.x >> 6) + tracking;
    }
}

void compositeText(std::vector<unsigned char>& rgb, const TextMask& mask, const unsigned char colour[3],
                   float shadowStrength)
{
    // Shadow: the mask blurred with a small box and moved one pixel down-right.
    constexpr int Radius = 2;
    std::vector<float> shadow(mask.coverage.size(), 0.0f);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            float sum = 0.0f;
            for (int dy = -Radius; dy <= Radius; ++dy)
                for (int dx = -Radius; dx <= Radius; ++dx) {
                    int sx = x + dx - 1, sy = y + dy - 1;
                    if (sx >= 0 && sy >= 0 && sx < mask.width && sy < mask.height)
                        sum += mask.coverage[static_cast<size_t>(sy) * mask.width + sx];
                }
            // The divisor is 25 even at the border, so places outside the mask count as empty.
            shadow[static_cast<size_t>(y) * mask.width + x] = sum / ((2 * Radius + 1) * (2 * Radius + 1));
        }
    for (size_t i = 0; i < mask.coverage.size(); ++i) {
        float darken = 1.0f - std::min(1.0f, shadow[i] * shadowStrength);
        float cover = mask.coverage[i];
        for (int c = 0; c < 3; ++c) {
            float under = rgb[i * 3 + c] * darken;
            // A value of 200 darkened by 0.5 is 100; text colour 255 at cover 0.4 then gives 100 +
            // 155 * 0.4 = 162.
            rgb[i * 3 + c] = static_cast<unsigned char>(std::lround(under + (colour[c] - under) * cover));
        }
    }
}
