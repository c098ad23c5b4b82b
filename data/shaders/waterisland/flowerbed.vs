#version 330 core
// Flower stalks of the flower bed. They grow from beat 320, the inner ones first, and sway
// in gusts of wind that run across the bed.
#include <include/common.glsl>

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD; // u around, v along the stalk: 0 below the ground .. 1 at the top

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float time;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out float vGrowth;

void main()
{
    float along = TEXCOORD.y;
    vec3 p = POSITION;
    float gust = sin(time * 0.9 + p.x * 0.35 + p.z * 0.22) * 0.5 + 0.5;
    float sway = sin(time * 2.3 + p.x * 0.7 + p.z * 0.5) * (0.05 + 0.15 * gust);
    p.xz += vec2(sway, sway * 0.6) * along * along;
    // Same order as the flower heads: by distance from the island's axis.
    float order = length(POSITION.xz) / 14.0;
    vGrowth = smoothUnit((time - 320.0 - 6.0 * order) / 10.0);
    vWorld = (WorldMatrix * vec4(p, 1.0)).xyz;
    vNormal = transformNormal(mat3(WorldMatrix), NORMAL);
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(p, 1.0);
}
