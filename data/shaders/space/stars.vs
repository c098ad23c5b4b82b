#version 330 core
// Star dome around the camera.

in vec3 POSITION;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;

out vec2 vUV;
out vec3 vDirection;

void main()
{
    vUV = TEXCOORD;
    vDirection = POSITION;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
