#version 330 core
// Mud island breaking up with "damage" along the crack picture; the seams glow molten, the
// more so the higher "emissive" flickers.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/lighting.glsl>
#include <include/damage.glsl>

uniform sampler2D diffuse;
uniform sampler2D alphamap;
uniform float emissive;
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
    if (!gl_FrontFacing)
        n = -n;
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    vec3 radiance = shadeSurface(albedo, n, viewDirection(vWorld), 0.15, 16.0, 1.0);
    vec3 molten = vec3(1.0, 0.4, 0.08) * broken.seam * (2.0 + max(emissive, 0.0));
    fragColor = vec4(toDisplay(atmApply(radiance + molten, vWorld)), 1.0);
}
