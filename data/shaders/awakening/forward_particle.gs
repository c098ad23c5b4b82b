#version 330 core
// Greetings: one sprite per lit pixel of a greeting tile. color.x = distance from the tile's
// centre (0..1), tangent = (size, alpha, pixel value); drawn screen-like (one, one minus source
// colour) with depth writes, so faint corners are cut in the fragment stage.
#include <include/common.glsl>
#include <include/billboard.glsl>
#include <include/ramp.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D color_lut;

in vec3 vsPosition[];
in vec3 vsColor[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

void main()
{
    float size = vsTangent[0].x;
    float alpha = vsTangent[0].y;
    if (size <= 0.0 || alpha <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    // Slightly larger than the pixel spacing so the letters read as solid strokes.
    size *= 1.3;
    if (behindCamera(centre, size))
        return;
    // Bright enough to stand out white-hot against the sky and the sea.
    vec3 color = rampColor(color_lut, vsTangent[0].z, saturate(vsColor[0].x)) * alpha * 1.8;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), 0.0), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
