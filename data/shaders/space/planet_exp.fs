#version 330 core
// The breaking planet: its surface as before, with glowing molten cracks opening between the
// pieces and the pieces cooling from orange to dark as they fly.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/planet_air.glsl>
#include <include/planet.glsl>

uniform sampler2D night;
uniform sampler2D day;
uniform sampler2D clouds;
uniform mat4 WorldMatrix;
uniform float explode;

in vec3 gsWorld;
in vec3 gsNormal;
in vec2 gsUV;
in vec3 gsEdge;
in float gsHeat;
in float gsRadius;
out vec4 fragColor;

void main()
{
    vec3 centre = WorldMatrix[3].xyz;
    // Pieces fly off the sphere: light and air are those of the intact planet's radius.
    float radius = max(gsRadius, 1e-4);
    vec3 n = safeNormalize(gsNormal, safeNormalize(gsWorld - centre, vec3(0.0, 1.0, 0.0)));
    vec3 surface = planetSurface(toLinear(texture(day, gsUV).rgb), toLinear(texture(night, gsUV).rgb),
                                 texture(clouds, gsUV).r, n, gsWorld, centre, radius);
    float edge = min(min(gsEdge.x, gsEdge.y), gsEdge.z);
    float e = max(explode, 0.0);
    float crack = (1.0 - smoothstep(0.0, 0.02 + 0.12 * gsHeat, edge)) * gsHeat;
    float cooling = exp(-e * 1.5);
    vec3 molten = vec3(4.0, 1.3, 0.3) * crack * (0.4 + cooling) + vec3(1.5, 0.35, 0.05) * gsHeat * cooling * 0.5;
    surface = surface * (1.0 - 0.6 * gsHeat) + molten;
    vec3 eye = atmEye();
    vec3 toSurface = gsWorld - eye;
    float dist = length(toSurface);
    vec3 transmittance;
    vec3 air = planetScatter(eye, toSurface / max(dist, 1e-5), dist, centre, radius, transmittance);
    fragColor = vec4(toDisplay(surface * transmittance + air), 1.0);
}
