#pragma once

#include <cmath>
#include <cstddef>

// The element an envelope value selects: its floor, with anything below 0, at or past the
// count, or not a number taking the last element. `count` must be at least 1.
inline size_t pickIndex(float value, size_t count)
{
    const float index = std::floor(value);
    if (!(index >= 0.0f) || index >= float(count))
        return count - 1;
    return size_t(index);
}
