#version 330 core
// Every triangle of the planet flies out along its own normal, tumbling and shrinking, as
// "explode" grows from 0. Each piece carries its edge distances so the cracks between the
// pieces can glow.
#include <include/common.glsl>

layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform float explode;

in vec3 vsObject[];
in vec3 vsNormal[];
in vec2 vsUV[];

out vec3 gsWorld;
out vec3 gsNormal;
out vec2 gsUV;
out vec3 gsEdge;     // barycentric coordinates: small near an edge of the piece
out float gsHeat;    // how far the piece has come loose
out float gsRadius;  // the intact planet's radius, world units

// Rotation by angle about a unit axis (Rodrigues).
mat3 rotation(vec3 axis, float angle)
{
    float s = sin(angle);
    float c = cos(angle);
    mat3 k = mat3(0.0, axis.z, -axis.y, -axis.z, 0.0, axis.x, axis.y, -axis.x, 0.0);
    return mat3(1.0) + s * k + (1.0 - c) * (k * k);
}

void main()
{
    float e = max(explode, 0.0);
    vec3 centre = (vsObject[0] + vsObject[1] + vsObject[2]) / 3.0;
    vec3 faceNormal = safeNormalize(cross(vsObject[1] - vsObject[0], vsObject[2] - vsObject[0]),
                                    safeNormalize(centre, vec3(0.0, 1.0, 0.0)));
    float radius = length(centre);
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.7548777 + 0.31);
    float seed2 = hash11(float(gl_PrimitiveIDIn) * 0.5698403 + 0.77);
    // Pieces leave at different speeds; the fast ones shrink as they burn up.
    vec3 offset = faceNormal * radius * e * (0.25 + 1.5 * seed);
    vec3 axis = safeNormalize(vec3(seed - 0.5, seed2 - 0.5, seed * seed2 - 0.25), vec3(0.0, 1.0, 0.0));
    mat3 spin = rotation(axis, e * (seed2 - 0.5) * 8.0);
    float shrink = 1.0 - saturate(e * seed * 0.6);
    float heat = saturate(e * 4.0);
    const vec3 corners[3] = vec3[3](vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0));
    for (int i = 0; i < 3; ++i) {
        vec3 p = centre + spin * (vsObject[i] - centre) * shrink + offset;
        gsWorld = (WorldMatrix * vec4(p, 1.0)).xyz;
        gsNormal = mat3(WorldMatrix) * (spin * vsNormal[i]);
        gsUV = vsUV[i];
        gsEdge = corners[i];
        gsHeat = heat;
        gsRadius = length(mat3(WorldMatrix) * centre);
        gl_Position = ModelViewProjectionMatrix * vec4(p, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
