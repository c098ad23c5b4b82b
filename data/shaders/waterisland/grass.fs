#version 330 core
// Alpha-cut grass, lit from both sides (blades are thin: light shines through them).
// It sprouts from beat 296: each patch grows from its roots upwards.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform float time;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    float sprout = smoothUnit((time - 296.0 - hash12(floor(vWorld.xz * 0.5)) * 8.0) / 12.0);
    if (vUV.y > sprout)
        discard;
    vec4 blade = texture(diffuse, vUV);
    if (blade.a < 0.45)
        discard;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    if (!gl_FrontFacing)
        n = -n;
    vec3 albedo = toLinear(unpremultiply(blade));
    vec3 v = viewDirection(vWorld);
    vec3 radiance = shadeSurface(albedo, n, v, 0.2, 20.0, 1.0);
    // Light through the blade when the sun is behind it.
    vec3 l = atmSunDirection();
    radiance += albedo * atmSunRadiance() * max(dot(-n, l), 0.0) * 0.5 * vec3(0.8, 1.0, 0.5);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
