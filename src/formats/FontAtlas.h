#pragma once

// The layout of the engine's font picture, "data/textures/font.png": one channel of glyph
// coverage, a grid of equal cells in character order from the space (32) on, top row
// first; the last cell (127) is solid, for drawing plain rectangles with the same program.
// The tool that paints the picture and the code that draws text both read this.
namespace FontAtlas
{
constexpr int kColumns = 16;
constexpr int kRows = 6;
constexpr int kCellWidth = 16;
constexpr int kCellHeight = 32;
constexpr int kWidth = kColumns * kCellWidth;
constexpr int kHeight = kRows * kCellHeight;
constexpr int kFirstCharacter = 32;
constexpr int kSolidCell = 127;
// Where the glyphs sit in their cell: the baseline, counted from the cell's top row.
constexpr int kBaseline = 24;
constexpr int kPixelHeight = 24;

// The cell of a character: printable ASCII has its own, everything else shows '?'.
constexpr int cellOf(int character)
{
    return (character >= kFirstCharacter && character <= kSolidCell) ? character - kFirstCharacter
                                                                      : '?' - kFirstCharacter;
}
constexpr int columnOf(int cell) { return cell % kColumns; }
// Rows count from the top of the picture.
constexpr int rowOf(int cell) { return cell / kColumns; }
} // namespace FontAtlas
