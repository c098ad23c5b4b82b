#version 330 core
// The rings flowing along the machine's legs: one instanced draw of the ring mesh, each
// instance placed by four texels of the instance buffer: the columns (up s, 0),
// (direction s, 0), (side s, 0), (position, 1) of a world matrix, with s = -(fade K) <= 0.
// The ring is symmetric, so the axes are used with the sign turned round: the same ring
// without mirroring its faces inside out (which would cull the front and show the back).
// distortParams = (frequency, phase, amplitude) ripples the ring's surface.
#include <include/common.glsl>

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

uniform samplerBuffer instanceData;
uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform vec3 distortParams;

out vec3 vNormal;
out vec3 vView;
out vec2 vUV;
out float vPhase;

void main()
{
    int base = 4 * gl_InstanceID;
    vec3 up = texelFetch(instanceData, base).xyz;
    vec3 direction = texelFetch(instanceData, base + 1).xyz;
    vec3 side = texelFetch(instanceData, base + 2).xyz;
    vec3 position = texelFetch(instanceData, base + 3).xyz;
    mat3 axes = -mat3(up, direction, side);
    float angle = atan(POSITION.z, POSITION.x + 1e-6);
    float ripple = 1.0 + sin(angle * distortParams.x + distortParams.y + float(gl_InstanceID)) * distortParams.z * 4.0;
    vec3 local = vec3(POSITION.x * ripple, POSITION.y, POSITION.z * ripple);
    vec3 world = position + axes * local;
    vec4 view = ModelViewMatrix * vec4(world, 1.0);
    vNormal = mat3(ModelViewMatrix) * transformNormal(axes, NORMAL);
    vView = view.xyz;
    vUV = TEXCOORD;
    vPhase = float(gl_InstanceID % 32) / 31.0;
    gl_Position = ProjectionMatrix * view;
}
