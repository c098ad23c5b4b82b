#version 330 core
// The planet breaks into a few dozen chunks as "explode" grows from 0: every triangle goes
// with the chunk its centre lies in, and the chunks fly out, each at its own speed, turning
// about their own centres. Each triangle also gets a molten inner face, slightly below the
// surface and facing inwards, so a chunk seen from behind shows its glowing underside.
#include <include/common.glsl>

layout(triangles) in;
layout(triangle_strip, max_vertices = 6) out;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float explode;

in vec3 vsObject[];
in vec3 vsNormal[];
in vec2 vsUV[];

out vec3 gsWorld;
out vec3 gsNormal;
out vec2 gsUV;
out float gsBorder;  // distance to the edge of the chunk: the cracks glow where it is small
out float gsHeat;    // how far the chunks have come loose
out float gsRadius;  // the intact planet's radius, world units
out float gsInner;   // 1 on the molten inner faces

const float CHUNKS = 1.8; // chunk cells per planet radius

// The chunk grid, bent a little so the cracks do not run straight.
vec3 chunkSpace(vec3 p) { return p * CHUNKS + 0.3 * sin(p.yzx * 5.0 + vec3(1.3, 2.1, 0.7)); }

// Rotation by angle about a unit axis (Rodrigues).
mat3 rotation(vec3 axis, float angle)
{
    float s = sin(angle);
    float c = cos(angle);
    mat3 k = mat3(0.0, axis.z, -axis.y, -axis.z, 0.0, axis.x, axis.y, -axis.x, 0.0);
    return mat3(1.0) + s * k + (1.0 - c) * (k * k);
}

void emit(vec3 p, vec3 normal, vec2 uv, float border, float heat, float radius, float inner)
{
    gsWorld = (WorldMatrix * vec4(p, 1.0)).xyz;
    gsNormal = mat3(WorldMatrix) * normal;
    gsUV = uv;
    gsBorder = border;
    gsHeat = heat;
    gsRadius = radius;
    gsInner = inner;
    gl_Position = ModelViewProjectionMatrix * vec4(p, 1.0);
    EmitVertex();
}

void main()
{
    float e = max(explode, 0.0);
    vec3 centre = (vsObject[0] + vsObject[1] + vsObject[2]) / 3.0;
    float radius = length(centre);
    vec3 cell = floor(chunkSpace(centre));
    float seed = hash13(cell + 0.31);
    float seed2 = hash13(cell * 1.7 + 4.77);
    // The chunk's own centre on the sphere, its direction out and its tumble.
    vec3 chunkCentre = safeNormalize((cell + 0.5) / CHUNKS, safeNormalize(centre, vec3(0.0, 1.0, 0.0))) * radius;
    vec3 offset = safeNormalize(chunkCentre, vec3(0.0, 1.0, 0.0)) * radius * e * (0.6 + 2.4 * seed);
    vec3 axis = safeNormalize(vec3(seed - 0.5, seed2 - 0.5, seed * seed2 - 0.25), vec3(0.0, 1.0, 0.0));
    mat3 spin = rotation(axis, e * (seed2 - 0.5) * 5.0);
    float heat = saturate(e * 6.0);
    float worldRadius = length(mat3(WorldMatrix) * centre);

    vec3 p[3];
    float border[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = chunkCentre + spin * (vsObject[i] - chunkCentre) + offset;
        vec3 q = chunkSpace(vsObject[i]) - cell;
        vec3 d = min(q, 1.0 - q);
        border[i] = max(min(d.x, min(d.y, d.z)), 0.0);
    }
    for (int i = 0; i < 3; ++i)
        emit(p[i], spin * vsNormal[i], vsUV[i], border[i], heat, worldRadius, 0.0);
    EndPrimitive();
    if (heat <= 0.0)
        return;
    // The inner face: the same triangle sunk towards the chunk's centre, wound the other way.
    vec3 sink = safeNormalize(chunkCentre, vec3(0.0, 1.0, 0.0)) * radius * 0.06;
    for (int i = 2; i >= 0; --i)
        emit(p[i] - spin * sink, -(spin * vsNormal[i]), vsUV[i], border[i], heat, worldRadius, 1.0);
    EndPrimitive();
}
