#version 330 core
// Glowing creature strips (added on top): the creature picture along the body (u across,
// v head to tail), coloured along the body by the ramp, brighter at the edge-on parts where
// the strip folds, dimmed by the haze. fade 0 shows them fully, 1 hides them.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/ramp.glsl>

uniform sampler2D diffuse;
uniform sampler2D color_lut;
uniform float fade;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    float visible = 1.0 - saturate(fade);
    if (visible <= 0.0)
        discard;
    vec3 body = toLinear(texture(diffuse, vUV).rgb);
    // Bright at the head, darkening towards the tail.
    vec3 tint = rampColor(color_lut, 1.0 - 0.8 * vUV.y, 0.5);
    vec3 v = safeNormalize(atmEye() - vWorld, vec3(0.0, 1.0, 0.0));
    float rim = 1.0 - abs(dot(safeNormalize(vNormal, v), v));
    // Translucent bodies: faint face-on, brighter where the strip folds edge-on, never so
    // bright that the glow pass turns a swarm of them into a white sheet.
    vec3 glow = body * tint * (0.25 + 0.55 * rim) * visible;
    glow *= atmTransmittance(distance(atmEye(), vWorld));
    fragColor = vec4(sqrt(saturate(glow)), 1.0);
}
