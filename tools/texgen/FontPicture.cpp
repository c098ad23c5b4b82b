/*
 * Draws the font atlas as a one-channel image, one character per cell, with the cell positions
 * taken from FontAtlas so that the picture follows the layout declared there.
 */
#include "Generators.h"

#include "imagelib/TextRenderer.h"
#include "formats/FontAtlas.h"

#include <string>

namespace gen {

using img::Image;

Image fontAtlas()
{
    // A fixed-width face: the readout's figures stay in their columns as they change.
    img::TextRenderer text("/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf");
    Image image(FontAtlas::kWidth, FontAtlas::kHeight, 1);
    // The loop stops before kSolidCell, whose cell is filled afterwards instead of receiving a
    // glyph.
    for (int character = FontAtlas::kFirstCharacter; character < FontAtlas::kSolidCell; ++character) {
        const int cell = FontAtlas::cellOf(character);
        const int left = FontAtlas::columnOf(cell) * FontAtlas::kCellWidth;
        const int top = FontAtlas::rowOf(cell) * FontAtlas::kCellHeight;
        const std::string glyph(1, static_cast<char>(character));
        // The spare width is split to centre the glyph: a 12-pixel advance in a 20-pixel cell
        // would start 4 pixels in.
        const int advance = text.measure(glyph, FontAtlas::kPixelHeight);
        text.draw(image, glyph, FontAtlas::kPixelHeight, left + (FontAtlas::kCellWidth - advance) / 2,
                  top + FontAtlas::kBaseline);
    }
    const int solid = FontAtlas::cellOf(FontAtlas::kSolidCell);
    for (int y = 0; y < FontAtlas::kCellHeight; ++y)
        for (int x = 0; x < FontAtlas::kCellWidth; ++x)
            image.at(FontAtlas::columnOf(solid) * FontAtlas::kCellWidth + x,
                     FontAtlas::rowOf(solid) * FontAtlas::kCellHeight + y, 0) = 1.0f;
    return image;
}

} // namespace gen
