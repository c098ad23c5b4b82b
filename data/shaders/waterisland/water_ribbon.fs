#version 330 core
// A coloured ribbon being drawn across the sea: the part of the curve up to "time" (in beats)
// is there, the newest part brightest, a trail of 24 beats behind it. The mask picture shapes
// its edges (S along, T across); drawn without blending, so the shape is cut.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform sampler2D bumpmap;
uniform sampler2D alphamask;
uniform float time;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec3 vEnv;
out vec4 fragColor;

const float TRAIL = 24.0;

void main()
{
    float t = vUV.y;
    float head = 1.0 - smoothUnit((t - time) / 0.5);
    float tail = smoothUnit((t - (time - TRAIL)) / 8.0);
    float mask = texture(alphamask, vec2((t - time) * 0.25, vUV.x)).r;
    if (mask * head * tail < 0.5)
        discard;
    vec2 slope = texture(bumpmap, vec2(vUV.x, t * 0.5)).rg * 2.0 - 1.0;
    vec3 n = safeNormalize(safeNormalize(vNormal, vec3(0.0, 1.0, 0.0)) + vec3(slope.x, 0.0, slope.y) * 0.3, vec3(0.0, 1.0, 0.0));
    vec3 v = viewDirection(vWorld);
    // A hue for each ribbon from where it runs; saturated, from turquoise to the orange accent.
    float hue = fract(vWorld.x * 0.05 + 0.55);
    vec3 tint = saturate(abs(fract(hue + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0) - 1.0);
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb) * mix(vec3(0.2), tint, 0.85);
    float gloss = texture(specular, vUV).r;
    vec3 radiance = shadeSurface(albedo, n, v, gloss, 60.0, 1.0);
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    radiance += vEnv * atmSky(r) * fresnelSchlick(0.04, dot(n, v)) * 2.0;
    // The freshly drawn end glows.
    radiance += tint * exp(-max(time - t, 0.0) * 0.8) * 0.8;
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
