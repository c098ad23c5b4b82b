#pragma once

#include "math/Vec3.h"
#include "core/Object.h"

// The path a pipe follows: its centre and thickness at a curve parameter (usually a beat).
class PipeFunctor : public Object
{
public:
    ~PipeFunctor() override = default;

    // Writes the point at t into `position` and the thickness factor into `scale`; returns
    // `position`.
    virtual Vec3& evaluate(Vec3& position, float t, float& scale) = 0;
};
