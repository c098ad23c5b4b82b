#version 330 core
// Energy ring: the shockwave picture wrapped round it, glowing from cyan near the body to the
// orange accent near the foot, brightest where the ring is seen edge-on.
#include <include/common.glsl>

uniform sampler2D diffuse;

in vec3 vNormal;
in vec3 vView;
in vec2 vUV;
in float vPhase;
out vec4 fragColor;

void main()
{
    vec3 n = safeNormalize(vNormal, vec3(0.0, 0.0, 1.0));
    vec3 v = safeNormalize(-vView, vec3(0.0, 0.0, 1.0));
    float rim = pow(1.0 - abs(dot(n, v)), 2.0);
    vec3 pattern = toLinear(texture(diffuse, vUV).rgb);
    vec3 tint = mix(vec3(0.3, 0.85, 1.0), vec3(1.0, 0.5, 0.12), vPhase);
    vec3 radiance = tint * (0.15 + pattern * 1.6 + rim * 1.2);
    fragColor = vec4(toDisplay(radiance), 1.0);
}
