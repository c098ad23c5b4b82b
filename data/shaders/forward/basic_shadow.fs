#version 330 core
// The shadow target has no colour attachment; only the depth of this pass counts.

out vec4 fragColor;

void main()
{
    fragColor = vec4(1.0);
}
