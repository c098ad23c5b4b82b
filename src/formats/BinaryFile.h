#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Whole-file reads for the binary loaders, which parse from memory so every
// length in a header can be checked against what is really there.
class BinaryFile
{
public:
    // False when the path is not a regular file or cannot be read.
    [[nodiscard]] static bool read(const std::string& path, std::vector<uint8_t>& bytes);
    // Reads the stream to its end; false when it fails before that.
    [[nodiscard]] static bool read(std::istream& stream, std::vector<uint8_t>& bytes);
};
