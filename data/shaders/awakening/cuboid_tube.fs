#version 330 core
// The tube's flash, added on top: its picture, brightest along the silhouette, scaled by flash.
#include <include/common.glsl>

uniform sampler2D diffuse;
uniform float flash;

in vec3 vNormal;
in vec3 vView;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    float f = saturate(flash);
    if (f <= 0.0)
        discard;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 0.0, 1.0));
    vec3 v = safeNormalize(-vView, vec3(0.0, 0.0, 1.0));
    float rim = 1.0 - abs(dot(n, v));
    vec4 picture = texture(diffuse, vUV);
    // A sleeve of cyan light, its picture's bands running round it in the orange accent.
    vec3 sleeve = vec3(0.35, 0.8, 1.0) * (0.35 + 1.4 * rim);
    vec3 glow = (sleeve + picture.rgb * picture.a * 1.5) * f;
    fragColor = vec4(glow, 1.0);
}
