#version 330 core
// Smoke clouds over the islands: each particle shows a random cell of the puff atlas, turned.
// tangent = (size, density, 1); drawn darkening (zero, one minus source colour).
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/atlas.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform vec4 AnimationParams;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out float gsDensity;

void main()
{
    float size = vsTangent[0].x;
    float density = vsTangent[0].y;
    if (size <= 0.0 || density <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034 + 0.1);
    float cell = floor(seed * AnimationParams.z * AnimationParams.w);
    float angle = hash11(seed * 91.0) * TWO_PI;
    for (int i = 0; i < 4; ++i) {
        gsUV = atlasUV(AnimationParams, cell, spriteUV(SPRITE_CORNERS[i]));
        gsDensity = density;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), angle), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
