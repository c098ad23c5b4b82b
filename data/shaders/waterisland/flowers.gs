#version 330 core
// Flower heads on the stalks. tangent = (size, turn, order): the heads spin by their turn
// value and flutter with "time"; order (distance from the island's axis / 14) varies their tint.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/billboard.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float time;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsLight; // sun and sky light at the head, tinted
out vec3 gsWorld;

void main()
{
    float size = vsTangent[0].x;
    if (size <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034);
    float angle = vsTangent[0].y * 2.0 + sin(time * 3.0 + seed * TWO_PI) * 0.15;
    vec3 world = (WorldMatrix * vec4(vsPosition[0], 1.0)).xyz;
    // Warm petals, varied from flower to flower.
    vec3 tint = mix(vec3(1.0, 0.85, 0.7), vec3(1.0, 0.6, 0.75), fract(vsTangent[0].z * 3.7 + seed));
    vec3 light = (atmSunRadiance() * (0.6 + 0.4 * max(atmSunDirection().y, 0.0)) + atmAmbient(vec3(0.0, 1.0, 0.0))) * tint;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsLight = light;
        gsWorld = world;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), angle), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
