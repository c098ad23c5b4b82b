#version 330 core
// Space particles (spiral, belt dust, title, group logo, butterfly, star shell).
// tangent = (size, brightness, phase): the phase picks the colour along the ramp.
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D color_lut;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec4 gsColor;

void main()
{
    float size = vsTangent[0].x;
    float brightness = vsTangent[0].y;
    if (size <= 0.0 || brightness <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034 + 0.5);
    // Ramps begin in black: keep the start of an arm visible.
    vec3 color = rampColor(color_lut, mix(0.25, 1.0, vsTangent[0].z), seed) * brightness;
    float angle = seed * TWO_PI;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = vec4(color, brightness);
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), angle), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
