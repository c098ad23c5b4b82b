#pragma once

#include <bit>
#include <cstdint>

// The parts' float sequence: a multiplicative step modulo 2^32, the state's top 23 bits as
// the mantissa of a float in [2, 4), minus 3. Deterministic from each use's own seed.
inline float randomSigned(uint32_t& state)
{
    state *= 16807u;
    return std::bit_cast<float>((state >> 9) | 0x40000000u) - 3.0f;
}
