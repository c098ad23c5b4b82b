#version 330 core
// Additive glow of the flash sprites.

uniform sampler2D particle;

in vec2 gsUV;
in vec3 gsColor;
out vec4 fragColor;

void main()
{
    vec4 s = texture(particle, gsUV);
    fragColor = vec4(gsColor * s.rgb, 1.0);
}
