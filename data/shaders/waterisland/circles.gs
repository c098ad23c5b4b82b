#version 330 core
// A tunnel of dark rings out over the sea: the spiral turns slowly with "time" and its rings
// breathe. tangent = (size, brightness, 1); drawn darkening (zero, one minus source colour).
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D color_lut;
uniform float time;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

// The spiral's sizes are given relative to its 30-unit radius.
const float SIZE_SCALE = 40.0;

void main()
{
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034 + 0.4);
    float breathe = 0.8 + 0.2 * sin(time * 0.75 + seed * TWO_PI);
    float size = vsTangent[0].x * SIZE_SCALE * breathe;
    float brightness = vsTangent[0].y;
    if (size <= 0.0 || brightness <= 0.0)
        return;
    vec3 p = vsPosition[0];
    float turn = time * 0.02 * (1.0 + p.z / 400.0);
    p.xy = mat2(cos(turn), sin(turn), -sin(turn), cos(turn)) * p.xy;
    vec3 centre = (ModelViewMatrix * vec4(p, 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    vec3 color = rampColor(color_lut, 0.3 + 0.7 * fract(seed + time * 0.01), seed) * brightness * 0.7;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
