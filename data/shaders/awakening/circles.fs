#version 330 core
// A dark ring: the blend keeps (1 - this) of what is behind. Only the ring itself is drawn, so
// where the part writes the rings' depth the depth of field sees each ring where it stands
// rather than at what lies behind it, and crossing rings do not pile up into a smudge.

uniform sampler2D particle;

in vec2 gsUV;
in vec3 gsColor;
out vec4 fragColor;

void main()
{
    vec4 ring = texture(particle, gsUV);
    if (ring.a < 0.35)
        discard;
    fragColor = vec4(ring.rgb * gsColor, 1.0);
}
