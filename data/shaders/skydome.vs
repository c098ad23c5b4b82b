#version 330 core
// Sky dome that follows the camera. It is pushed onto the far plane so that neither its size
// nor the far distance can cut it.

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
