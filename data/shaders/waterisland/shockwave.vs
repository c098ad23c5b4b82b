#version 330 core
// A shockwave disc that follows the cuboid's path: spread out by "scale" and laid onto the
// moving sea. The node only translates, so world and model frames differ by an offset.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/gerstner.glsl>

in vec3 POSITION;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float scale;

out vec3 vWorld;
out vec2 vUV;
out vec2 vDisc; // position in the disc, unscaled

void main()
{
    float s = max(scale, 0.0);
    vec3 local = vec3(POSITION.x * s, 0.0, POSITION.z * s);
    vec3 origin = WorldMatrix[3].xyz;
    vec2 xz = origin.xz + local.xz;
    SeaSurface sea = gerstnerSurface(xz, 1.0);
    local.y = sea.position.y + 0.06 + POSITION.y - origin.y;
    vWorld = origin + local;
    vUV = TEXCOORD;
    vDisc = POSITION.xz;
    gl_Position = ModelViewProjectionMatrix * vec4(local, 1.0);
}
