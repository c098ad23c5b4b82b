#version 330 core
// The glow of the planet's air around its disc, added over the stars (over the disc itself the
// planet shades its own air). Both faces of the shell are drawn: from outside only the near face
// counts, from inside the far one. A faint high veil follows the cloud map.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/planet_air.glsl>
#include <include/planet.glsl>

uniform sampler2D clouds;
uniform mat4 WorldMatrix;

in vec3 vWorld;
in vec2 vUV;
in float vPlanetRadius;
out vec4 fragColor;

void main()
{
    vec3 centre = WorldMatrix[3].xyz;
    float radius = max(vPlanetRadius, 1e-4);
    float veil = 1.0 + 0.25 * texture(clouds, vUV).r;
    vec3 eye = atmEye();
    bool inside = length(eye - centre) < radius * (1.0 + ATMOSPHERE_THICKNESS);
    if (gl_FrontFacing == inside)
        discard;
    vec3 dir = safeNormalize(vWorld - eye, vec3(0.0, 0.0, -1.0));
    // Slightly inside the true radius, so the faceted disc and the rim overlap instead of leaving a gap.
    vec2 ground = raySphere(eye, dir, centre, radius * 0.995);
    if (ground.x <= ground.y && ground.y > 0.0)
        discard;
    vec3 transmittance;
    vec3 light = planetScatter(eye, dir, 1e9, centre, radius, transmittance);
    fragColor = vec4(toDisplay(light * veil), 1.0);
}
