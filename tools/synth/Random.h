#pragma once

#include <cstdint>

namespace synth {

// A small fixed-seed generator (xorshift32): the same seed gives the same noise on every run.
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float bipolar() { return unit() * 2.0f - 1.0f; }

private:
    std::uint32_t m_state;
};

} // namespace synth
