#version 330 core
// Hard sunlight of space with a faint blue fill from the planet; no sky, no air.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform sampler2D bump;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    n = perturbNormal(n, vTangent.xyz, vTangent.w, decodeNormal(texture(bump, vUV).rgb));
    if (!gl_FrontFacing)
        n = -n;
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    float gloss = texture(specular, vUV).r;
    vec3 l = atmSunDirectionFrom(vWorld);
    vec3 v = safeNormalize(atmEye() - vWorld, n);
    vec3 sun = atmSunRadiance();
    float ndl = max(dot(n, l), 0.0);
    // Light thrown back by the planet at the origin, from below the sun's side.
    vec3 planetward = safeNormalize(-vWorld, vec3(0.0, -1.0, 0.0));
    vec3 fill = vec3(0.03, 0.05, 0.09) * (0.5 + 0.5 * dot(n, planetward));
    vec3 h = safeNormalize(l + v, n);
    float spec = gloss * fresnelSchlick(0.04, dot(h, v)) * blinnPhong(n, v, l, 48.0) * 4.0;
    vec3 radiance = albedo * (sun * ndl + fill) + sun * ndl * spec;
    fragColor = vec4(toDisplay(radiance), 1.0);
}
