#version 330 core
// Exploding planet: the geometry stage breaks the sphere into its triangles.

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

out vec3 vsObject;
out vec3 vsNormal;
out vec2 vsUV;

void main()
{
    vsObject = POSITION;
    vsNormal = NORMAL;
    vsUV = TEXCOORD;
    gl_Position = vec4(POSITION, 1.0);
}
