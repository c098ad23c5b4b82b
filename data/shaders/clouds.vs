#version 330 core
// Cloud layer above the camera. Like the sky it sits on the far plane.

in vec3 POSITION;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;

void main()
{
    vWorld = (WorldMatrix * vec4(POSITION, 1.0)).xyz;
    vec4 clip = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
    gl_Position = clip.xyww;
}
