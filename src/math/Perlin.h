#pragma once

#include "math/Vec2.h"
#include "math/Vec3.h"

#include <cstdint>

// Gradient noise over fixed lattice tables. One instance serves the whole process; the
// lattice repeats every 256 units along each axis although the tables hold 4096 cells.
class Perlin
{
public:
    static constexpr int B = 4096;
    static constexpr int kTableSize = 2 * B + 2;

    // Creates the generator on first use, tables still empty until init().
    static Perlin& instance();
    static void destroy();
    static bool exists();

    virtual ~Perlin() = default;

    // Fills the tables from a fixed sequence, so every machine and every run gets the same noise.
    void init();
    float noise1(float x) const;
    float noise2(const Vec2& v) const;

    int32_t permutation(int i) const { return m_p[i]; }
    float gradient1(int i) const { return m_g1[i]; }
    Vec2 gradient2(int i) const { return m_g2[i]; }
    Vec3 gradient3(int i) const { return m_g3[i]; }

private:
    Perlin() = default;
    Perlin(const Perlin&) = delete;
    Perlin& operator=(const Perlin&) = delete;

    int32_t m_p[kTableSize] = {};
    Vec3 m_g3[kTableSize] = {};
    Vec2 m_g2[kTableSize] = {};
    float m_g1[kTableSize] = {};
};
