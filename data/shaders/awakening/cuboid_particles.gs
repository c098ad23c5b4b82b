#version 330 core
// Ring sprites along the legs, glowing rings under the feet and the spreading marks they leave
// on the water. Each sprite is a disc square to the line from position to normal (the path
// ahead, or straight up for the marks). tangent = (size, brightness, phase).
#include <include/common.glsl>
#include <include/billboard.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;

in vec3 vsPosition[];
in vec3 vsNormal[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

void main()
{
    float size = vsTangent[0].x * 1.2;
    float brightness = vsTangent[0].y;
    if (size <= 0.0 || brightness <= 0.0)
        return;
    vec3 centre = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    vec3 ahead = (ModelViewMatrix * vec4(vsNormal[0], 1.0)).xyz;
    vec3 axis = ahead - centre;
    vec3 u = vec3(1.0, 0.0, 0.0);
    vec3 v = vec3(0.0, 1.0, 0.0);
    if (dot(axis, axis) > 1e-8)
        planeAxes(normalize(axis), u, v);
    // Cyan along the legs turning to the orange accent towards the feet.
    vec3 color = mix(vec3(0.35, 0.85, 1.0), vec3(1.0, 0.55, 0.15), saturate(vsTangent[0].z)) * brightness;
    for (int i = 0; i < 4; ++i) {
        vec2 corner = SPRITE_CORNERS[i];
        gsUV = spriteUV(corner);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(centre + (u * corner.x + v * corner.y) * size, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
