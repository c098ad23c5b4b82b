#version 330 core
// The metaball surface built each frame on the processor (normals not normalised).
#include <include/common.glsl>

in vec3 POSITION;
in vec3 NORMAL;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;

void main()
{
    vWorld = (WorldMatrix * vec4(POSITION, 1.0)).xyz;
    vNormal = transformNormal(mat3(WorldMatrix), NORMAL);
    vLocal = POSITION;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
