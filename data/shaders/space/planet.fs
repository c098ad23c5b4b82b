#version 330 core
// Day side with clouds and ocean glint, city lights at night, seen through the planet's air.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/planet_air.glsl>
#include <include/planet.glsl>

uniform sampler2D night;
uniform sampler2D day;
uniform sampler2D clouds;
uniform mat4 WorldMatrix;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 centre = WorldMatrix[3].xyz;
    float radius = max(length(vWorld - centre), 1e-4);
    vec3 n = safeNormalize(vNormal, (vWorld - centre) / radius);
    vec3 surface = planetSurface(toLinear(texture(day, vUV).rgb), toLinear(texture(night, vUV).rgb),
                                 texture(clouds, vUV).r, n, vWorld, centre, radius);
    vec3 eye = atmEye();
    vec3 toSurface = vWorld - eye;
    float dist = length(toSurface);
    vec3 transmittance;
    vec3 air = planetScatter(eye, toSurface / max(dist, 1e-5), dist, centre, radius, transmittance);
    fragColor = vec4(toDisplay(surface * transmittance + air), 1.0);
}
