#version 330 core
// Orange blobs: a waxy, light-swallowing surface with circuit sheen mapped from three sides
// (the surface has no texture coordinates), glowing with "emissive".
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/emissive.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform float emissive;

in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
out vec4 fragColor;

void main()
{
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec3 weights = pow(abs(n), vec3(4.0));
    weights /= max(weights.x + weights.y + weights.z, 1e-5);
    vec3 q = vLocal * 0.15;
    float gloss = texture(specular, q.yz).r * weights.x + texture(specular, q.xz).r * weights.y + texture(specular, q.xy).r * weights.z;
    vec3 albedo = toLinear(texture(diffuse, q.xz).rgb);
    vec3 v = viewDirection(vWorld);
    vec3 radiance = shadeSurface(albedo, n, v, 0.5 + gloss, 50.0, 1.0);
    // Light soaks in and comes out at the silhouette.
    float rim = pow(1.0 - saturate(dot(n, v)), 3.0);
    radiance += albedo * atmSunRadiance() * rim * 0.6;
    radiance += emissiveGlow(max(albedo, vec3(gloss)), emissive) * (0.5 + rim);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
