#version 330 core
// Credit picture blended by its alpha; depth is written, so faint texels are cut.
#include <include/common.glsl>

uniform sampler2D particle;

in vec2 gsUV;
in float gsAlpha;
out vec4 fragColor;

void main()
{
    vec4 credit = texture(particle, gsUV);
    float alpha = credit.a * gsAlpha;
    if (alpha < 0.05)
        discard;
    fragColor = vec4(unpremultiply(credit), alpha);
}
