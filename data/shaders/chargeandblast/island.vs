#version 330 core
// The island that cracks open: with "damage" it swells and its surface breaks up along the
// crack picture; "damage_scale" sets how far the pieces heave.
#include <include/common.glsl>

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float damage;
uniform float damage_scale;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;

void main()
{
    float d = saturate(damage);
    // The ground swells unevenly as it breaks.
    float swell = valueNoise(POSITION.xz * 0.7 + POSITION.y * 0.3);
    vec3 p = POSITION + NORMAL * d * d * damage_scale * (0.3 + swell);
    vWorld = (WorldMatrix * vec4(p, 1.0)).xyz;
    vNormal = transformNormal(mat3(WorldMatrix), NORMAL);
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(p, 1.0);
}
