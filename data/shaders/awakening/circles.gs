#version 330 core
// The vortex of circles around the machine. The cloud turns about the vertical axis by
// vortex_angle, most strongly within vortex_radius of the axis, is lifted by offset and its
// circles are scaled by scale. tangent = (size, brightness, 1); drawn darkening.
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D color_lut;
uniform float scale;
uniform float offset;
uniform float vortex_angle;
uniform float vortex_radius;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

void main()
{
    float size = vsTangent[0].x * scale;
    float brightness = vsTangent[0].y;
    if (size <= 0.0 || brightness <= 0.0)
        return;
    vec3 p = vsPosition[0];
    float r = length(p.xz);
    float twist = vortex_angle * exp(-r / max(vortex_radius, 1e-3));
    p.xz = mat2(cos(twist), sin(twist), -sin(twist), cos(twist)) * p.xz;
    p.y += offset;
    vec3 centre = (ModelViewMatrix * vec4(p, 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034 + 0.7);
    vec3 color = rampColor(color_lut, 0.3 + 0.7 * saturate(r / 80.0), seed) * brightness;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
