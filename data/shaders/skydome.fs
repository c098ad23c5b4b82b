#version 330 core
// Scattered daylight for the view direction, with the sun's disc.
#include <include/common.glsl>
#include <include/atmosphere.glsl>

in vec3 vWorld;
out vec4 fragColor;

void main()
{
    vec3 dir = safeNormalize(vWorld - atmEye(), vec3(0.0, 1.0, 0.0));
    vec3 radiance = atmSky(dir) + atmSunDisc(dir);
    // A trace of noise keeps the smooth gradient from banding in 8 bits.
    float dither = (hash12(gl_FragCoord.xy) - 0.5) / 255.0;
    fragColor = vec4(toDisplay(radiance) + dither, 1.0);
}
