#pragma once

#include "math/XorShiftRandom.h"

#include <cstdint>

namespace img {

// Deterministic noise for our pictures: the same seed gives the same picture on every machine.
class Noise
{
public:
    explicit Noise(uint32_t seed) : m_seed(seed) {}

    // Gradient noise in [-1, 1] that repeats every `period` units in x and y (period >= 1).
    float tiled(float x, float y, int period) const;
    // Sum of octaves of tiled noise; the base period doubles with each octave, so it still tiles.
    float fbm(float x, float y, int period, int octaves, float gain = 0.5f) const;
    // 1 - |noise| summed: sharp crests, for cracks, veins and ridges.
    float ridged(float x, float y, int period, int octaves) const;
    // Distance to the nearest and second-nearest feature point, tiling every `period` cells.
    void cellular(float x, float y, int period, float& f1, float& f2) const;

    // Gradient noise in 3D (not tiled), in [-1, 1]: for maps wrapped on a sphere.
    float noise3(float x, float y, float z) const;
    float fbm3(float x, float y, float z, int octaves, float gain = 0.5f) const;

    // A uniform number in [0, 1) for integer coordinates.
    float hash01(int x, int y, int z = 0) const;

private:
    uint32_t hash(int x, int y, int z) const;
    uint32_t m_seed;
};

// Picks in the picture and mesh tools (never the platform rand): the tools' generator, its
// small seeds spread first so that neighbouring seeds start far apart.
class Random : public XorShiftRandom
{
public:
    explicit Random(uint32_t seed) : XorShiftRandom(seed * 2654435761u + 1u) {}
};

float smoothstep(float edge0, float edge1, float x);
float clamp01(float x);

} // namespace img
