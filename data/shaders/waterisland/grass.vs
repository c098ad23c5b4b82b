#version 330 core
// Grass patches of the island. Blades bend in the wind, more towards their tips
// (texture v: 0 at the root, 1 at the tip).
#include <include/common.glsl>

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float time;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;

void main()
{
    float tip = saturate(TEXCOORD.y);
    // The grass is modelled in island coordinates: the wind acts in the mesh's own frame.
    vec3 p = POSITION;
    float gust = sin(time * 0.8 + p.x * 0.3 + p.z * 0.2) * 0.5 + 0.5;
    float wave = sin(time * 2.7 + p.x * 1.3 + p.z * 0.9);
    p += vec3(0.7, 0.0, 0.4) * wave * (0.04 + 0.12 * gust) * tip * tip;
    vec4 local = vec4(p, 1.0);
    vWorld = (WorldMatrix * local).xyz;
    vNormal = transformNormal(mat3(WorldMatrix), NORMAL);
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * local;
}
