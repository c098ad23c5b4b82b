#version 330 core
// Ribbons drawn over the sea: they ride on the waves (the node only translates).
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/gerstner.glsl>

in vec3 POSITION;
in vec2 TEXCOORD; // u across (0 or 1), v = curve parameter, in beats

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform samplerCube env;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
// The surroundings seen in the ribbon without its ripples, per vertex: a cube fetch per pixel
// was the costliest part of the ribbon.
out vec3 vEnv;

void main()
{
    vec3 origin = WorldMatrix[3].xyz;
    vec3 world = origin + POSITION;
    SeaSurface sea = gerstnerSurface(world.xz, 1.0);
    vec3 onSea = vec3(sea.position.x, sea.position.y + POSITION.y, sea.position.z);
    vWorld = onSea;
    vNormal = sea.normal;
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(onSea - origin, 1.0);
    vec3 r = reflect(-safeNormalize(atmEye() - onSea, vec3(0.0, 1.0, 0.0)), sea.normal);
    r.y = abs(r.y);
    vEnv = toLinear(textureLod(env, r, 0.0).rgb);
}
