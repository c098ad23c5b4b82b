#pragma once

#include "math/Vec3.h"

#include <cstdint>

// One greeting of the greetings picture as particles: its range in the particle system and
// the spline it flies along (from p1 to p2, p0 and p3 shaping the ends).
struct GreetingBlock
{
    int32_t firstParticle = 0;
    int32_t endParticle = 0;
    Vec3 p0, p1, p2, p3;
    // +1 or -1: which way the picture's x axis runs in the world.
    float xSign = 1.0f;
};
static_assert(sizeof(GreetingBlock) == 15 * 4, "a block is fifteen four-byte values");
