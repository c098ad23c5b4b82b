#version 330 core
// The vortex of circles round the machine: one funnel of dark rings about the centre (the
// machine's body), rising from the water and widening upwards, its rings gathered on four arms
// that wind up it, turning about its axis while the rings stream up the arms. The records
// scatter the circles through a shell 10 to 70 units round the centre, mostly above the water;
// here a circle's bearing picks its arm and its place across it, its elevation its height on
// the funnel and its distance the funnel's thickness there. vortex_radius sizes the funnel (it
// reaches half of that below the centre and 1.5 times it above, from a waist of 0.45 times it
// to a rim of 1.75 times it), vortex_angle turns it and offset streams the rings up, each
// wrapping from the rim to the foot again while too small to see. tangent = (size,
// brightness, 1); drawn darkening.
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

// The shell of the records: its inner and outer radius.
const float SHELL_INNER = 10.0;
const float SHELL_DEPTH = 60.0;
const float ARMS = 4.0;
// How far the arms wind round from the foot to the rim (radians).
const float WIND = 2.5;
// How much one circle darkens what is behind it: the arms stay see-through where they cross.
const float SHADE = 0.45;

void main()
{
    float size = vsTangent[0].x * scale;
    float brightness = vsTangent[0].y;
    float shellRadius = length(vsPosition[0]);
    if (size <= 0.0 || brightness <= 0.0 || shellRadius <= 0.0)
        return;
    vec3 d = vsPosition[0] / shellRadius;
    float depth = saturate((shellRadius - SHELL_INNER) / SHELL_DEPTH);
    float waist = max(vortex_radius, 0.1);
    // Streaming up: the height along the funnel, 0 at its foot, 1 at its rim.
    float h = fract(saturate(d.y) + offset / (2.0 * waist));
    float radius = waist * (0.45 + 1.3 * h * h) * (0.92 + 0.16 * depth);
    float around = fract(atan(d.z, d.x) / TWO_PI) * ARMS;
    float arm = floor(around) + 0.2 * fract(around);
    float bearing = arm * TWO_PI / ARMS + WIND * h + vortex_angle;
    vec3 p = vec3(cos(bearing) * radius, waist * (2.0 * h - 0.5), sin(bearing) * radius);
    // Grown in at the foot and shrunk away at the rim, where they wrap round.
    size *= smoothUnit(h / 0.12) * (1.0 - smoothUnit((h - 0.8) / 0.2));
    if (size <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(p, 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034 + 0.7);
    vec3 color = rampColor(color_lut, 0.3 + 0.7 * depth, seed) * brightness * SHADE;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
