#pragma once

#include "math/Vec3.h"
#include "core/Object.h"

// The path a ribbon follows: its centre line and width factor at a curve parameter.
class RibbonFunctor : public Object
{
public:
    ~RibbonFunctor() override = default;

    // Writes the point at t into `position` and the width factor into `scale`; returns
    // `position`.
    virtual Vec3& evaluate(Vec3& position, float t, float& scale) = 0;
};
