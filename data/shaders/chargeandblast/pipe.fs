#version 330 core
// Glossy black pipes: almost all they show is the sky and the sun they reflect.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>

uniform sampler2D diffuse;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 albedo = toLinear(texture(diffuse, vUV * vec2(1.0, 8.0)).rgb);
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec3 v = viewDirection(vWorld);
    vec3 radiance = shadeSurface(albedo, n, v, 1.5, 90.0, 1.0);
    vec3 r = reflect(-v, n);
    radiance += atmSky(vec3(r.x, abs(r.y), r.z)) * fresnelSchlick(0.05, dot(n, v));
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
