#version 330 core
// Normal-mapped ground under the sky: diffuse picture, a finer detail picture layered on top
// (grey 0.5 leaves the colour as it is), sun and sky light, then the haze of the distance.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform sampler2D detail;
uniform sampler2D bumpmap;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 n = perturbNormal(safeNormalize(vNormal, vec3(0.0, 1.0, 0.0)), vTangent.xyz, vTangent.w,
                           decodeNormal(texture(bumpmap, vUV).rgb));
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb * (texture(detail, vUV * 8.0).rgb * 2.0));
    vec3 v = viewDirection(vWorld);
    // Wet, darker ground close to the waterline.
    float wet = 1.0 - smoothstep(0.0, 0.6, vWorld.y);
    albedo *= 1.0 - 0.35 * wet;
    vec3 radiance = shadeSurface(albedo, n, v, 0.15 + 0.5 * wet, 24.0 + 60.0 * wet, 1.0);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
