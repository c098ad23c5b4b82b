#version 330 core
// Sprite tinted by the particle's ramp colour. Works for additive branches (colour counts)
// and for the belt, drawn without blending (faint texels are cut away).
#include <include/common.glsl>
#include <include/sprite.glsl>

uniform sampler2D particle;

in vec2 gsUV;
in vec4 gsColor;
out vec4 fragColor;

void main()
{
    vec4 s = texture(particle, gsUV);
    float coverage = spriteCoverage(s);
    if (coverage < 0.02)
        discard;
    fragColor = vec4(gsColor.rgb * s.rgb, coverage * saturate(gsColor.a));
}
