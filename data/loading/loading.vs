#version 330 core
// The loading screen is drawn as one point without any vertex buffer: the geometry stage
// turns it into the picture.

void main()
{
    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
}
