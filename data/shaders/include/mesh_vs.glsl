// Vertex stage of lit meshes placed by their node: world position, world normal and texture
// coordinate for the fragment stage. Define MESH_TANGENT 1 before including to pass the
// tangent on as well (normal-mapped meshes). Needs common.glsl first.

in vec3 POSITION;
in vec3 NORMAL;
in vec2 TEXCOORD;
#if MESH_TANGENT
in vec4 TANGENT;
out vec4 vTangent;
#endif

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;

void main()
{
    mat3 linear = mat3(WorldMatrix);
    vWorld = (WorldMatrix * vec4(POSITION, 1.0)).xyz;
    vNormal = transformNormal(linear, NORMAL);
#if MESH_TANGENT
    vTangent = vec4(linear * TANGENT.xyz, TANGENT.w);
#endif
    vUV = TEXCOORD;
    gl_Position = ModelViewProjectionMatrix * vec4(POSITION, 1.0);
}
