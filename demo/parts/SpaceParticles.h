#pragma once

#include "effects/ParticleSystem.h"
#include "formats/DecodedImage.h"
#include "math/Vec3.h"

#include <cstdint>

// The particle pictures of the opening part. Records: position, rest position in `normal`,
// shape data in `color`, and (size, brightness, phase) in `tangent`. Systems whose second
// half is an echo of the first hold twice the particles of their shape.
namespace SpaceParticles {

// A picture wrapped on a cylinder of radius `radius`: every pixel whose red byte is lit
// becomes a particle, its column spread over `span` radians from `start`, its brightness
// the red byte. Null when the picture has no lit pixel or the particles' buffer cannot be made.
RefPtr<ParticleSystem> fromImage(const DecodedImage& image, float span, float start, float radius);

// `count` particles on the butterfly curve (half of them, the rest an echo). Null, with a log
// line, when the particles' buffer cannot be made; so for the shell.
RefPtr<ParticleSystem> butterfly(int count, float scale, float depth);

// Sprites on a spherical shell between the two radii, sizes between the two sizes.
RefPtr<ParticleSystem> starShell(int count, float innerRadius, float outerRadius, float minSize, float maxSize);

// The spiral of light at a beat: unwinding until 32, swallowed by the sun until 38, then
// sprayed out of it. The last particle is the sun itself.
void layOutSpiral(ParticleSystem& spiral, float beat, const Vec3& sun);

// A picture turning about the vertical axis over its window, fading in and out; the
// second half echoes the first, twisted and pushed outward. `wingBeats` makes the butterfly's
// depth follow its wings.
void burst(ParticleSystem& system, float beat, float turn, float start, float end, float echoTwist, float echoPush,
           bool wingBeats);

float smoothstep(float x);
float clamp01(float x);

} // namespace SpaceParticles
