#version 330 core
// The laser: particles stream along the beam. tangent = (size, laser strength, life 0..1):
// white hot at the muzzle, cooling to the orange accent as they spread.
#include <include/common.glsl>
#include <include/billboard.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

void main()
{
    float size = vsTangent[0].x;
    float strength = vsTangent[0].y;
    float life = saturate(vsTangent[0].z);
    if (size <= 0.0 || strength <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    float glow = strength * smoothUnit(life / 0.05) * (1.0 - smoothUnit((life - 0.6) / 0.4));
    vec3 color = mix(vec3(1.0, 0.95, 0.85), vec3(1.0, 0.38, 0.06), smoothUnit(life * 1.5)) * glow * 0.8;
    float angle = hash11(float(gl_PrimitiveIDIn) * 0.618034) * TWO_PI;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), angle), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
