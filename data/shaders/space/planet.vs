#version 330 core
// Planet surface: the sphere of "earth-1.rmsh", scaled by its node.

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;

void main()
{
    vWorld = (WorldMatrix * vec4(POSITION, 1.0)).xyz;
    vNormal = mat3(WorldMatrix) * NORMAL;
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
