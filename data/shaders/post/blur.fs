#version 330 core
// Depth-of-field blur: one separable Gaussian step along the axis TexelSize points to.

uniform sampler2D tex;
uniform vec2 TexelSize; // one texel along this draw's axis, 0 on the other

in vec2 vUV;
out vec4 fragColor;

vec3 gaussTap(vec2 uv) { return texture(tex, uv).rgb; }

#include <include/gauss.glsl>

void main()
{
    fragColor = vec4(gaussBlur(tex, vUV, TexelSize), 1.0);
}
