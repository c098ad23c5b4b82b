#version 330 core
// Text quads in normalised device coordinates with glyph coordinates in a font picture.
// No part draws text; the program exists so that one can.

in vec2 POSITION;
in vec2 TEXCOORD;

out vec2 vUV;

void main()
{
    vUV = TEXCOORD;
    gl_Position = vec4(POSITION, 0.0, 1.0);
}
