#version 330 core
// The head: polished orange metal reflecting its surroundings, shadowed; "damage" eats holes
// into it along the crack picture, their edges glowing.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/shadow.glsl>

uniform sampler2D alphamap;
uniform sampler2D diffuse;
uniform sampler2D specular;
uniform samplerCube env;
uniform sampler2DShadow depth;
uniform mat4 TextureMatrix;
uniform float damage;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    float crackMap = texture(alphamap, vUV).r;
    float d = saturate(damage);
    if (crackMap < d * 1.05 - 0.05)
        discard;
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec3 v = viewDirection(vWorld);
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    float gloss = texture(specular, vUV).r;
    float shadow = shadowFactor(depth, TextureMatrix * vec4(vWorld, 1.0));
    vec3 radiance = shadeSurface(albedo * 0.7, n, v, 0.8 + gloss, 60.0 + 100.0 * gloss, shadow);
    vec3 r = reflect(-v, n);
    vec3 surroundings = toLinear(texture(env, r).rgb) * atmSky(vec3(r.x, abs(r.y), r.z)) * 2.0;
    radiance += surroundings * albedo * (0.3 + 0.7 * fresnelSchlick(0.5, dot(n, v)));
    float edge = 1.0 - smoothstep(0.0, 0.1, crackMap - d);
    radiance += vec3(1.0, 0.45, 0.1) * edge * step(0.001, d) * 3.0;
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
