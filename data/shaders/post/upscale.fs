#version 330 core
// The finished picture, drawn at a reduced size into the lower left corner of `source`
// (SourceSize texels), scaled up to the whole window; then the film grain, at the window's
// own pixels as at full size.
//
// Edge-directed: the picture's brightness gradient at the pixel gives the local edge's
// direction and strength (from the bilinear picture's change over this pixel's neighbours,
// which costs no fetch). Along the edge the picture is averaged over a texel to each side, so
// a slanted edge is continued along its own direction instead of showing the staircase of
// the rows and columns it was drawn on; across it, a light sharpening pulls the value away
// from the mean of the picture half a texel to each side, which gives back the steepness a
// bilinear ramp spreads over a texel. The result stays within the values it was made from, so
// the sharpening cannot ring. Where the picture hardly changes (most of it: sky, distance,
// smooth shading) both steps do next to nothing. Five filtered fetches in all, where a
// software rasterizer pays for every fetch of every pixel, taken or not.
//
//   SourceSize   texels of the picture in `source`
//   Sharpness    strength of the sharpening across edges (0: none)
//   EdgeAware    0: plain bilinear (for comparisons), 1: as above
//   noiseParams  x, y: offset of the grain this frame, z: grain amount (the composite's)
//   GrainGain    the composite's gain: the grain comes after it here, before it there
//   invViewport  texel size of the grain picture (one texel per window pixel)
#include <include/common.glsl>

uniform sampler2D source;
uniform sampler2D noise_lut;
uniform vec2 SourceSize;
uniform float Sharpness;
uniform float EdgeAware;
uniform vec3 noiseParams;
uniform float GrainGain;
uniform vec2 invViewport;

in vec2 vUV;
out vec4 fragColor;

vec2 texelSize;

// Bilinear at a point in texels, kept half a texel inside the picture's corner.
vec3 picture(vec2 p)
{
    return texture(source, clamp(p, vec2(0.5), SourceSize - 0.5) * texelSize).rgb;
}

vec3 grain(vec3 c)
{
    if (noiseParams.z == 0.0)
        return c;
    float g = texture(noise_lut, gl_FragCoord.xy * invViewport + noiseParams.xy).r - 0.5;
    return c + g * noiseParams.z * GrainGain;
}

void main()
{
    texelSize = 1.0 / vec2(textureSize(source, 0));
    vec2 p = vUV * SourceSize;
    vec3 centre = picture(p);
    if (EdgeAware < 0.5) {
        fragColor = vec4(max(grain(centre), vec3(0.0)), 1.0);
        return;
    }
    // The gradient per texel of the picture, from its change over the neighbouring pixels.
    float l = luminance(centre);
    vec2 gradient = vec2(dFdx(l), dFdy(l)) / max(vec2(dFdx(p.x), dFdy(p.y)), vec2(1e-3));
    float size = length(gradient);
    vec2 across = size > 1e-5 ? gradient / size : vec2(1.0, 0.0);
    vec2 along = vec2(-across.y, across.x);
    // 0 on flat ground, 1 from a step of a fifth of the range per texel on.
    float edge = smoothstep(0.01, 0.2, size);

    // Half a texel to each side across, and along from half a texel (flat ground, and the
    // crest of a thin line, where the gradient vanishes) to a whole one on a clear edge.
    vec3 a0 = picture(p - along * (0.5 + 0.5 * edge));
    vec3 a1 = picture(p + along * (0.5 + 0.5 * edge));
    vec3 c0 = picture(p - across * 0.5);
    vec3 c1 = picture(p + across * 0.5);
    vec3 smoothed = mix(centre, 0.25 * (a0 + a1) + 0.5 * centre, edge);
    // On an edge the sharpening works across it only; elsewhere against all four (a thin
    // line or a point stands out from every side).
    vec3 around = mix(0.25 * (a0 + a1 + c0 + c1), 0.5 * (c0 + c1), edge);
    vec3 sharp = smoothed + (smoothed - around) * Sharpness;
    vec3 lo = min(min(min(a0, a1), min(c0, c1)), centre);
    vec3 hi = max(max(max(a0, a1), max(c0, c1)), centre);
    fragColor = vec4(max(grain(clamp(sharp, lo, hi)), vec3(0.0)), 1.0);
}
