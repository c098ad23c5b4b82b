#pragma once

#include "math/Vec3.h"

// The animation state of one of the creatures hanging from the floating cuboid.
struct IslandCreature
{
    // Root in the cuboid's own frame.
    Vec3 anchorOffset;
    // Root in the world last frame, and the frame before, for the direction of travel.
    Vec3 anchor;
    Vec3 previousAnchor;
    // Kept while the cuboid stands still.
    Vec3 direction;
    float phase = 0.f;
    float swayPhase = 0.f;
    float swaySpeed = 0.f;
};
