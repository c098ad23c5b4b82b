// Particle colour ramps ("default_color_lut.jpg", "stars_color_lut.jpg", "credits_color_lut.jpg")
// are 2D pictures: u runs along the ramp (the particle's phase, life or brightness), v picks one
// of several related ramps, so that particles sharing a phase still differ a little.

vec3 rampColor(sampler2D lut, float u, float variation)
{
    vec2 uv = vec2(clamp(u, 0.0, 1.0), clamp(variation, 0.0, 1.0));
    ivec2 size = max(textureSize(lut, 0), ivec2(1));
    // Stay half a texel inside: the ramp ends must not blend with the wrapped other end.
    vec2 half_texel = 0.5 / vec2(size);
    return textureLod(lut, clamp(uv, half_texel, 1.0 - half_texel), 0.0).rgb;
}
