#version 330 core
// Greeting pixel sprite. Depth is written, so its empty corners must not be drawn at all.
#include <include/common.glsl>
#include <include/sprite.glsl>

uniform sampler2D particle;

in vec2 gsUV;
in vec3 gsColor;
out vec4 fragColor;

void main()
{
    vec4 s = texture(particle, gsUV);
    if (spriteCoverage(s) < 0.1)
        discard;
    fragColor = vec4(s.rgb * gsColor, 1.0);
}
