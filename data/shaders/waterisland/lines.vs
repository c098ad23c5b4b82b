#version 330 core
// Edge lines hugging the floating cuboid; the geometry stage makes them into glowing bands.

in vec3 POSITION;

out vec3 vsPosition;

void main()
{
    vsPosition = POSITION;
    gl_Position = vec4(POSITION, 1.0);
}
