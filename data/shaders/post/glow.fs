#version 330 core
// Glow: the bright part of the picture, blurred. The first draw carries the threshold and gain.
#include <include/gauss.glsl>
#include <include/brightpass.glsl>

uniform sampler2D tex;
uniform vec2 TexelSize;
uniform vec4 color; // threshold rgb, gain a

in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 sum = brightPass(texture(tex, vUV).rgb, color) * GAUSS_WEIGHTS[0];
    for (int i = 1; i < 3; ++i) {
        vec2 offset = TexelSize * GAUSS_OFFSETS[i];
        sum += (brightPass(texture(tex, vUV + offset).rgb, color) + brightPass(texture(tex, vUV - offset).rgb, color)) * GAUSS_WEIGHTS[i];
    }
    fragColor = vec4(sum, 1.0);
}
