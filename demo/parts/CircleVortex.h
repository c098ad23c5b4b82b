#pragma once

#include "effects/ParticleSystem.h"
#include "core/RefPtr.h"

// The vortex of 1024 circles that travels with a machine: circles scattered through a shell
// 10 to 70 units round its centre, mostly above the water, uploaded once. The program turns
// and lifts the cloud. Particle layout: position, tangent = (size, brightness, 1).
// Null with a log line when the buffer cannot be made.
RefPtr<ParticleSystem> createCircleVortex();
