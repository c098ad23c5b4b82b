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
    vec3 glow = picture.rgb * vec3(0.8, 0.95, 1.0) * (0.4 + 1.2 * rim) * f;
    fragColor = vec4(glow, 1.0);
}
