#version 330 core
// The laser: particles stream along the beam. tangent = (size, laser strength, life 0..1):
// white hot at the muzzle, cooling to the orange accent as they spread. A record with a life
// of -16 (a spark's is never below -2: it is born at most a beat late) is a segment of the beam
// itself: position and normal its ends, color its colour,
// tangent.x its half width and tangent.y its strength; it is drawn as a band facing the camera,
// brightest across its middle and fading towards its far end.
#include <include/common.glsl>
#include <include/billboard.glsl>

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;

in vec3 vsPosition[];
in vec3 vsNormal[];
in vec3 vsColor[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

// In front of the near plane, where behindCamera draws the line.
const float NEAREST = -1.0;
// Below any spark's life, above the beam's -16.
const float BEAM_MARK = -8.0;

void emitBeam()
{
    float halfWidth = vsTangent[0].x;
    float strength = vsTangent[0].y;
    if (halfWidth <= 0.0 || strength <= 0.0)
        return;
    vec3 a = (ModelViewMatrix * vec4(vsPosition[0], 1.0)).xyz;
    vec3 b = (ModelViewMatrix * vec4(vsNormal[0], 1.0)).xyz;
    float fadeA = 1.0, fadeB = 0.35;
    // Cut the part of the band behind the camera.
    if (a.z > NEAREST && b.z > NEAREST)
        return;
    if (a.z > NEAREST || b.z > NEAREST) {
        float t = (NEAREST - a.z) / (b.z - a.z);
        vec3 cut = mix(a, b, t);
        float fadeCut = mix(fadeA, fadeB, t);
        if (a.z > NEAREST) {
            a = cut;
            fadeA = fadeCut;
        } else {
            b = cut;
            fadeB = fadeCut;
        }
    }
    // Across the band: square to the beam and to the line of sight.
    vec3 across = cross(b - a, 0.5 * (a + b));
    if (dot(across, across) < 1e-12)
        return;
    across = normalize(across) * halfWidth;
    vec3 color = vsColor[0] * strength;
    vec3 ends[2] = vec3[2](a, b);
    float fades[2] = float[2](fadeA, fadeB);
    for (int i = 0; i < 4; ++i) {
        vec2 corner = SPRITE_CORNERS[i];
        int end = corner.y < 0.0 ? 0 : 1;
        // Across the middle row of the round sprite: bright in the middle, dark at the edges.
        gsUV = vec2(corner.x * 0.5 + 0.5, 0.5);
        gsColor = color * fades[end];
        gl_Position = ProjectionMatrix * vec4(ends[end] + across * corner.x, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}

void main()
{
    if (vsTangent[0].z < BEAM_MARK) {
        emitBeam();
        return;
    }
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
