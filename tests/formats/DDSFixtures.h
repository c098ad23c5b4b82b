#pragma once

#include "formats/DDSFormat.h"

#include <array>
#include <cstdint>
#include <vector>

// DXT images compressed by libsquish: every level of every face a flat colour of its own,
// so a test can tell which face and level a texel came from.
namespace DDSFixtures {
// The colour of one face and level (face 0 for a 2D image): distinct and opaque.
std::array<uint8_t, 4> levelColour(int face, int level);
DDSImage make(DDSFormat::Compression compression, uint32_t width, uint32_t height, int levels, uint32_t faceMask);
// A file as current texture tools write it: the four-character code "DX10" and the extended
// header between the header and the blocks of `plain`, a file DDSWriter made.
std::vector<uint8_t> withExtendedHeader(const std::vector<uint8_t>& plain, DDSFormat::ExtendedHeader extended);
// An uncompressed 32-bit file as common tools write it: bytes blue, green, red, alpha per pixel,
// named by the pixel-format masks, with no four-character code.
std::vector<uint8_t> uncompressedBGRA(uint32_t width, uint32_t height);
} // namespace DDSFixtures
