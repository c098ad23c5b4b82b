#version 330 core
// Freeze frames: snapshots of the cuboid shown where they were taken. normal = (uMin, vMax),
// color = (uMax, vMin): the snapshot's tile in the atlas; tangent = (size, alpha, 1).
// The snapshot camera stood 9.5 units from the cuboid with a 45 degree lens, so a tile shows
// 7.87 units across; size 3 (full grown) shows it at that scale.
#include <include/billboard.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;

in vec3 vsPosition[];
in vec3 vsNormal[];
in vec3 vsColor[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec2 gsLocal; // -1..1 over the sprite
out float gsAlpha;

const float TILE_WIDTH = 7.87;

void main()
{
    float size = vsTangent[0].x;
    float alpha = vsTangent[0].y;
    if (size <= 0.0 || alpha <= 0.0)
        return;
    float half_extent = size / 3.0 * TILE_WIDTH * 0.5;
    // Taken 1 below the cuboid's centre: lift the picture back onto it.
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0] + vec3(0.0, 1.0, 0.0), 1.0)).xyz;
    if (behindCamera(centre, half_extent))
        return;
    vec2 uvMin = vec2(vsNormal[0].x, vsColor[0].y);
    vec2 uvMax = vec2(vsColor[0].x, vsNormal[0].y);
    for (int i = 0; i < 4; ++i) {
        vec2 corner = SPRITE_CORNERS[i];
        gsUV = mix(uvMin, uvMax, spriteUV(corner));
        gsLocal = corner;
        gsAlpha = alpha;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, corner, vec2(half_extent), 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
