#version 330 core
// The head: polished orange metal reflecting its surroundings, shadowed; "damage" breaks it
// open along the crack picture, the seams glowing.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/shadow.glsl>
#include <include/damage.glsl>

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
    Damage broken = crackDamage(alphamap, vUV, damage);
    if (broken.open)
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
    radiance += vec3(1.0, 0.45, 0.1) * broken.seam * 3.0;
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
