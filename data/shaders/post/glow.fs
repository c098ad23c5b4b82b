#version 330 core
// Glow: the bright part of the picture, blurred. The first draw carries the threshold and
// gain; later draws get (0, 0, 0, 1) and blur what they read unchanged.
#include <include/brightpass.glsl>

uniform sampler2D tex;
uniform vec2 TexelSize; // one texel along this draw's axis, 0 on the other
uniform vec4 color;     // threshold rgb, gain a

in vec2 vUV;
out vec4 fragColor;

vec3 gaussTap(vec2 uv) { return brightPass(texture(tex, uv).rgb, color); }

#include <include/gauss.glsl>

void main()
{
    fragColor = vec4(gaussBlur(tex, vUV, TexelSize), 1.0);
}
