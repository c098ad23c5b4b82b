#version 330 core
// Belt rocks and the circuit cuboid: normal-mapped meshes lit by the sun of space.

in vec3 POSITION;
in vec3 NORMAL;
in vec4 TANGENT;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUV;

void main()
{
    vWorld = (WorldMatrix * vec4(POSITION, 1.0)).xyz;
    vNormal = mat3(WorldMatrix) * NORMAL;
    vTangent = vec4(mat3(WorldMatrix) * TANGENT.xyz, TANGENT.w);
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
