#version 330 core
// Crater rock under the harsh light of the blast, shadowed; its picture's alpha fades the
// rim into the sea (blended source alpha / one minus source alpha).
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/shadow.glsl>

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform sampler2D bumpmap;
uniform sampler2DShadow depth;
uniform mat4 TextureMatrix;

in vec3 vWorld;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec4 rock = texture(diffuse, vUV);
    vec3 n = perturbNormal(safeNormalize(vNormal, vec3(0.0, 1.0, 0.0)), vTangent.xyz, vTangent.w,
                           decodeNormal(texture(bumpmap, vUV).rgb));
    float shadow = shadowFactor(depth, TextureMatrix * vec4(vWorld, 1.0));
    float gloss = texture(specular, vUV).r;
    vec3 radiance = shadeSurface(toLinear(unpremultiply(rock)), n, viewDirection(vWorld), gloss, 32.0, shadow);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), rock.a);
}
