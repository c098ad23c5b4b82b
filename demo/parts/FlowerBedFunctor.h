#pragma once

#include "effects/PipeFunctor.h"
#include "math/Vec3.h"

// A flower stalk: from 0.6 below its root (t = 0) to 1 above it (t = 1), bending more and
// more with the noise and thinning to half its width towards the top.
class FlowerBedFunctor : public PipeFunctor
{
public:
    explicit FlowerBedFunctor(const Vec3& root) : m_root(root) {}

    // Needs the process-wide noise generator with its tables filled.
    Vec3& evaluate(Vec3& position, float t, float& scale) override;

private:
    Vec3 m_root;
};
