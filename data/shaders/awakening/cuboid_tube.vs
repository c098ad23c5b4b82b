#version 330 core
// The tube of light that runs along a leg.
#include <include/common.glsl>

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 ModelViewMatrix;

out vec3 vNormal;
out vec3 vView;
out vec2 vUV;

void main()
{
    vNormal = transformNormal(mat3(ModelViewMatrix), NORMAL);
    vView = (ModelViewMatrix * vec4(POSITION, 1.0)).xyz;
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
