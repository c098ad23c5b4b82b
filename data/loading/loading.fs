#version 330 core
// The loading picture, faded by color = (b, b, b, 1).

uniform sampler2D loading;
uniform vec4 color;

in vec2 gsPicture;
out vec4 fragColor;

void main()
{
    vec2 inside = step(vec2(0.0), gsPicture) * step(gsPicture, vec2(1.0));
    vec3 picture = texture(loading, clamp(gsPicture, 0.0, 1.0)).rgb * inside.x * inside.y;
    fragColor = vec4(picture * color.rgb, 1.0);
}
