#version 330 core
// The flash at beat 32: the spiral's particles blown up by flash_scale (0..20) and added on top.
// tangent = (size, brightness, phase).
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D color_lut;
uniform float flash_scale;

in vec3 vsPosition[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

void main()
{
    float size = vsTangent[0].x * flash_scale;
    float brightness = vsTangent[0].y;
    if (size <= 0.0 || brightness <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    // The larger the flash, the fainter each sprite, so the overlap does not burn out to white.
    float fade = brightness * 0.35 / (1.0 + 0.15 * flash_scale);
    vec3 color = rampColor(color_lut, vsTangent[0].z, 0.5) * fade;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
