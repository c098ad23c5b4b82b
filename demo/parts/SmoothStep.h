#pragma once

#include <algorithm>

// x clamped to [0, 1], then eased in and out: x^2 (3 - 2x). The parts' fades and flights.
inline float smoothStep(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// Up over [0, rise], held, down over [fall, fall + rise]: S(x / rise) - S((x - fall) / rise).
inline float smoothBump(float x, float rise, float fall)
{
    return smoothStep(x / rise) - smoothStep((x - fall) / rise);
}
