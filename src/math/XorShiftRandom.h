#pragma once

#include <cstdint>

// The asset tools' generator (xorshift32): small, fast, and from a fixed seed the same numbers
// on every machine and every run, so the data build gives the same bytes. The show's own picks
// keep their specified sequences (nextRandom, randomSigned).
class XorShiftRandom
{
public:
    // Zero is the one state xorshift never leaves; it starts from a fixed other one instead.
    explicit XorShiftRandom(uint32_t state) : m_state(state ? state : 0x9E3779B9u) {}

    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [0, 1), on 24 bits.
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float bipolar() { return uniform() * 2.0f - 1.0f; }
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

private:
    uint32_t m_state;
};
