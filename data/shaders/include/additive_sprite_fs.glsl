// Fragment stage of additive sprites: the sprite picture times the particle's colour.

uniform sampler2D particle;

in vec2 gsUV;
in vec3 gsColor;
out vec4 fragColor;

void main()
{
    fragColor = vec4(texture(particle, gsUV).rgb * gsColor, 1.0);
}
