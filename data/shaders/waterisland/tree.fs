#version 330 core
// Stone-textured tree with a little moss on surfaces that face the sky.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    if (!gl_FrontFacing)
        n = -n;
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    float moss = smoothstep(0.3, 0.9, n.y) * valueNoise(vWorld.xz * 2.0 + vWorld.y);
    albedo = mix(albedo, albedo * vec3(0.55, 0.8, 0.35), moss);
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.2, 16.0, 1.0);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
