#version 330 core
// Mud island breaking up: where the crack picture is darker than "damage" the surface is
// gone; along the cracks it glows molten, the more so the higher "emissive" flickers.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform sampler2D alphamap;
uniform float emissive;
uniform float damage;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    float crackMap = texture(alphamap, vUV).r;
    float d = saturate(damage);
    if (crackMap < d * 1.05 - 0.05)
        discard;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    if (!gl_FrontFacing)
        n = -n;
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.15, 16.0, 1.0);
    float edge = 1.0 - smoothstep(0.0, 0.12, crackMap - d);
    vec3 molten = vec3(1.0, 0.4, 0.08) * edge * (d > 0.0 ? 1.0 : 0.0) * (2.0 + max(emissive, 0.0));
    fragColor = vec4(toDisplay(atmApply(radiance + molten, vWorld)), 1.0);
}
