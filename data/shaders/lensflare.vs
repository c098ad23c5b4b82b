#version 330 core
// Lens flare ghosts: quads already in normalised device coordinates.

in vec2 POSITION;
in vec2 TEXCOORD;
in vec3 COLOR;

out vec2 vUV;
out vec3 vColor;

void main()
{
    vUV = TEXCOORD;
    vColor = COLOR;
    gl_Position = vec4(POSITION, 0.0, 1.0);
}
