#version 330 core
// The shockwave's light on the water (added on top): its picture, wobbled by the noise table
// with distortParams = (tiling, phase, amplitude), fading as it spreads and into the haze.
#include <include/common.glsl>
#include <include/atmosphere.glsl>

uniform sampler2D diffuse;
uniform sampler2D distort_lut;
uniform vec3 distortParams;
uniform float scale;

in vec3 vWorld;
in vec2 vUV;
in vec2 vDisc;
out vec4 fragColor;

void main()
{
    vec2 wobble = texture(distort_lut, vUV * distortParams.x / 16.0 + vec2(distortParams.y, 0.0)).rg * 2.0 - 1.0;
    vec2 uv = vUV + wobble * distortParams.z * 4.0;
    vec3 ring = toLinear(texture(diffuse, uv).rgb);
    float spread = 1.0 / (1.0 + 0.15 * max(scale, 0.0));
    vec3 glow = ring * vec3(0.6, 0.9, 1.0) * spread * 1.5;
    glow *= atmTransmittance(distance(atmEye(), vWorld));
    fragColor = vec4(sqrt(saturate(glow)), 1.0);
}
