#version 330 core
// Green stalks with a waxy sheen; cut off above their growth.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in float vGrowth;
out vec4 fragColor;

void main()
{
    if (vUV.y > vGrowth)
        discard;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec4 grass = texture(diffuse, vec2(vUV.x, vUV.y));
    vec3 albedo = toLinear(mix(vec3(0.25, 0.45, 0.15), unpremultiply(grass), saturate(grass.a)));
    float sheen = texture(specular, vUV * vec2(1.0, 4.0)).g;
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.3 + 0.4 * sheen, 30.0, 1.0);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
