#version 330 core
// Darkening puff: the blend keeps (1 - this) of what is behind.

uniform sampler2D particle;

in vec2 gsUV;
in float gsDensity;
out vec4 fragColor;

void main()
{
    float puff = texture(particle, gsUV).r;
    // Thin smoke: the sky and the sea still show through, and the harsh sky stays clear.
    float shade = clamp(puff * gsDensity * 0.6, 0.0, 1.0);
    // Smoke absorbs blue a little less than red: it looks brownish against the sky.
    fragColor = vec4(shade * vec3(0.9, 0.95, 1.0), 1.0);
}
