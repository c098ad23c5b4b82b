// Vertex stage of generated tubes and strips (pipes, ribbons, creatures): world position,
// normal and texture coordinate. Needs common.glsl first.

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;

void main()
{
    vWorld = (WorldMatrix * vec4(POSITION, 1.0)).xyz;
    vNormal = transformNormal(mat3(WorldMatrix), NORMAL);
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
