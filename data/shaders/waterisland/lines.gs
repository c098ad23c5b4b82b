#version 330 core
// Each line of "cuboid_lines-1.rmsh" (drawn as lines) becomes a band facing the camera.
// "extrude" pushes the lines out from the cuboid's centre; "flash" lights them up.

layout(lines) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform float extrude;

in vec3 vsPosition[];

out vec2 gsUV;      // x along the line (units), y across (-1..1)
out float gsFade;   // fades the bands as they move out

const float HALF_WIDTH = 0.03;

void main()
{
    vec3 p[2];
    for (int i = 0; i < 2; ++i) {
        vec3 local = vsPosition[i];
        float len = length(local);
        vec3 outward = len > 1e-5 ? local / len : vec3(0.0);
        p[i] = (ModelViewMatrix * vec4(local + outward * extrude, 1.0)).xyz;
    }
    vec3 along = p[1] - p[0];
    float len = length(along);
    if (len < 1e-5 || (p[0].z > -1.0 && p[1].z > -1.0))
        return;
    // Across the line and square to the view direction at its middle.
    vec3 middle = (p[0] + p[1]) * 0.5;
    vec3 side = cross(along / len, normalize(-middle));
    float sideLength = length(side);
    side = sideLength > 1e-4 ? side / sideLength : vec3(0.0, 1.0, 0.0);
    float fade = 1.0 / (1.0 + max(extrude, 0.0) * 0.5);
    for (int i = 0; i < 4; ++i) {
        int end = i >> 1;
        float across = (i & 1) == 0 ? -1.0 : 1.0;
        gsUV = vec2(float(end) * len, across);
        gsFade = fade;
        gl_Position = ProjectionMatrix * vec4(p[end] + side * across * HALF_WIDTH * (1.0 + 2.0 * max(extrude, 0.0)), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
