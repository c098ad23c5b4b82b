#pragma once

#include "parts/SmoothStep.h"

// How far piece k of the floating cuboid stands out for a bump value: the pieces go out
// and back one after another while the value runs from k to k + 1, and all together while
// it runs from 4 to 5. 0 at rest, 1 fully out.
inline float cuboidBump(float value, float k)
{
    const float a = value >= 4.f ? value - 4.f : value - k;
    return smoothStep(2.f * a) - smoothStep(2.f * a - 1.f);
}
