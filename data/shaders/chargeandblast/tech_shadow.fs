#version 330 core
// Tech island material in the golden evening, with the shadows of the other islands.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/shadow.glsl>

uniform sampler2D diffuse;
uniform sampler2DShadow depth;
uniform mat4 TextureMatrix;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    float shadow = shadowFactor(depth, TextureMatrix * vec4(vWorld, 1.0));
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.6, 40.0, shadow);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
