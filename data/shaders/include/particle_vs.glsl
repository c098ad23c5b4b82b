// Vertex stage of every particle program: the 48-byte record goes to the geometry stage as is.
// What the four triples mean is up to each program's geometry stage.

in vec3 POSITION;
in vec3 NORMAL;
in vec3 COLOR;
in vec3 TANGENT;

out vec3 vsPosition;
out vec3 vsNormal;
out vec3 vsColor;
out vec3 vsTangent;

void main()
{
    vsPosition = POSITION;
    vsNormal = NORMAL;
    vsColor = COLOR;
    vsTangent = TANGENT;
    gl_Position = vec4(POSITION, 1.0);
}
