#pragma once

// The eased step the parts time their moves with: x clamped to [0, 1], then 3x^2 - 2x^3.
inline float smoothUnit(float x)
{
    const float t = x < 0.f ? 0.f : (x > 1.f ? 1.f : x);
    return t * t * (3.f - 2.f * t);
}
