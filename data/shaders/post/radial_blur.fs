#version 330 core
// Radial blur towards Origin (the sun on screen): light shafts from bright areas.
// RadialBlurParams.x is the decay per sample (0: all samples weigh the same),
// RadialBlurParams.y the part of the way to the origin that is gathered (1: all of it).
#include <include/common.glsl>
#include <include/brightpass.glsl>

uniform sampler2D tex;
uniform vec4 color;
uniform vec2 TexelSize;
uniform vec2 Origin;
uniform vec2 RadialBlurParams;

in vec2 vUV;
out vec4 fragColor;

const int SAMPLES = 16;

void main()
{
    float decay = 1.0 - clamp(RadialBlurParams.x, 0.0, 0.99);
    vec2 toOrigin = (Origin - vUV) * clamp(RadialBlurParams.y, 0.0, 1.0);
    // Jitter the start by a fraction of a step to trade banding for fine noise.
    float jitter = hash12(vUV / max(TexelSize, vec2(1e-5)));
    vec3 sum = vec3(0.0);
    float total = 0.0;
    float weight = 1.0;
    for (int i = 0; i < SAMPLES; ++i) {
        float t = (float(i) + jitter) / float(SAMPLES);
        sum += brightPass(texture(tex, vUV + toOrigin * t).rgb, color) * weight;
        total += weight;
        weight *= decay;
    }
    fragColor = vec4(sum / total, 1.0);
}
