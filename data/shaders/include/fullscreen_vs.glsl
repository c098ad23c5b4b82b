// Vertex stage of every screen-space pass: the unit square (0..1)^2 becomes the whole target.

in vec2 POSITION;

out vec2 vUV;

void main()
{
    vUV = POSITION;
    gl_Position = vec4(POSITION * 2.0 - 1.0, 0.0, 1.0);
}
