#version 330 core
// Circuit-plated joints with glossy traces, flickering with "emissive".
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/emissive.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform float emissive;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    float gloss = texture(specular, vUV).r;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.3 + gloss, 24.0 + 64.0 * gloss, 1.0);
    radiance += emissiveGlow(vec3(gloss), emissive);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
