#pragma once

#include "effects/ParticleSystem.h"
#include "core/RefPtr.h"

// 256 clouds in a ring 170 to 230 units round a point west of the origin, 12 to 60 units up,
// uploaded once.
// Particle layout: position; tangent = (size, animation phase, 1). Null with a log line when
// the buffer cannot be made.
RefPtr<ParticleSystem> createCloudParticles();
