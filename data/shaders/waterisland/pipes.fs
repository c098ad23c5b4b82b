#version 330 core
// Circuit pipes that grow out of the island: everything beyond "grow" (0..1 along each pipe)
// is cut away behind a glowing front, and pulses of light run along the grown part with "time".
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform float time;
uniform float grow;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV; // u around, v along 0..1
out vec4 fragColor;

void main()
{
    float along = vUV.y;
    if (along > grow)
        discard;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec2 uv = vec2(vUV.x, along * 6.0);
    vec3 albedo = toLinear(texture(diffuse, uv).rgb) * vec3(0.8, 0.9, 0.85);
    float gloss = texture(specular, uv).g;
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.4 + gloss, 40.0, 1.0);
    // The growing tip glows; pulses travel outwards along the pipe.
    float front = exp(-max(grow - along, 0.0) * 40.0) * step(0.001, grow);
    float pulse = pow(0.5 + 0.5 * sin((along * 5.0 - time * 0.5) * TWO_PI), 12.0);
    vec3 glow = vec3(0.35, 1.0, 0.85) * (front * 3.0 + pulse * 0.6 * luminance(albedo) * 4.0);
    fragColor = vec4(toDisplay(atmApply(radiance + glow, vWorld)), 1.0);
}
