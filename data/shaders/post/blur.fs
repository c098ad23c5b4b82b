#version 330 core
// Depth-of-field blur: one separable Gaussian step along the axis TexelSize points to.
#include <include/gauss.glsl>

uniform sampler2D tex;
uniform vec2 TexelSize; // one texel along this draw's axis, 0 on the other

in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec4 sum = texture(tex, vUV) * GAUSS_WEIGHTS[0];
    for (int i = 1; i < 3; ++i) {
        vec2 offset = TexelSize * GAUSS_OFFSETS[i];
        sum += (texture(tex, vUV + offset) + texture(tex, vUV - offset)) * GAUSS_WEIGHTS[i];
    }
    fragColor = sum;
}
