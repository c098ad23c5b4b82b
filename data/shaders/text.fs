#version 330 core
// Glyph coverage from the font picture's first channel, in one colour.

uniform sampler2D font;
uniform vec4 color;

in vec2 vUV;
out vec4 fragColor;

void main()
{
    fragColor = vec4(color.rgb, color.a * texture(font, vUV).r);
}
