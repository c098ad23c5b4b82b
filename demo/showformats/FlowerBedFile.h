#pragma once

#include "math/Vec3.h"

#include <string>
#include <vector>

// The flower bed's stalk roots: a 32-bit count N, then N points of three floats, nothing
// after them. The size must match the count exactly, so a huge or negative count, a short
// file or trailing bytes are refused before anything is allocated.
class FlowerBedFile
{
public:
    FlowerBedFile() = delete;

    // Replaces `roots`. False with one log line naming the file when it cannot be opened,
    // its size disagrees with its count, the count is below 1 or a root is not finite;
    // `roots` is then empty.
    static bool read(const std::string& path, std::vector<Vec3>& roots);
    // Writes the roots in the same layout; false when the file cannot be written whole.
    static bool write(const std::string& path, const std::vector<Vec3>& roots);
};
