// Vertex stage of the atmosphere shell. Needs planet_air.glsl first.

in vec3 POSITION;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;
out vec2 vUV;
out float vPlanetRadius;

void main()
{
    vec3 p = POSITION * (1.0 + ATMOSPHERE_THICKNESS);
    vWorld = (WorldMatrix * vec4(p, 1.0)).xyz;
    vPlanetRadius = length(mat3(WorldMatrix) * POSITION);
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(p, 1.0);
}
