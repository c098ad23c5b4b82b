#version 330 core
// Light streaks: four weighted taps on either side along Direction, spaced by B texels.
// Each pass widens the spacing, so a few passes draw long streaks.
#include <include/brightpass.glsl>

uniform sampler2D tex;
uniform vec2 TexelSize;
uniform vec2 Direction;
uniform vec4 Weights;
uniform float B;
uniform vec4 color; // threshold rgb, gain a (first draw only)

in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec2 stride = Direction * TexelSize * B;
    vec3 sum = brightPass(texture(tex, vUV).rgb, color) * Weights[0];
    for (int i = 1; i < 4; ++i) {
        vec2 offset = stride * float(i);
        vec3 pair = brightPass(texture(tex, vUV + offset).rgb, color) + brightPass(texture(tex, vUV - offset).rgb, color);
        sum += pair * (0.5 * Weights[i]);
    }
    fragColor = vec4(sum, 1.0);
}
