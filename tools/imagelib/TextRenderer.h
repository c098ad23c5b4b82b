#pragma once

#include "imagelib/Image.h"

#include <string>

namespace img {

// Renders text with FreeType from a font of a Debian font package.
class TextRenderer
{
public:
    explicit TextRenderer(const std::string& fontPath);
    ~TextRenderer();
    bool ok() const { return m_ok; }

    // Width in pixels of the text at a pixel height.
    int measure(const std::string& text, int pixelHeight);
    // Draws the text's coverage into channel 0 (max with what is there), left edge at x,
    // baseline at y (rows top first).
    void draw(Image& target, const std::string& text, int pixelHeight, int x, int baseline, float value = 1.0f);
    // Draws centred in the rectangle, at the largest size up to maxPixelHeight that fits.
    void drawCentred(Image& target, const std::string& text, int maxPixelHeight, int left, int top, int width,
                     int height, float value = 1.0f);

private:
    void* m_library = nullptr;
    void* m_face = nullptr;
    bool m_ok = false;
};

// The bold sans face every picture of the show uses.
std::string defaultFontPath();

} // namespace img
