#version 330 core
// One ghost disc from the three-column flare picture, tinted by its colour times the intensity.

uniform sampler2D flares;

in vec2 vUV;
in vec3 vColor;
out vec4 fragColor;

void main()
{
    fragColor = vec4(texture(flares, vUV).rgb * vColor, 1.0);
}
