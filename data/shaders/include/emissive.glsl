// The noise-driven flicker of the tech in the blast part: "emissive" (0 when calm, up to
// about 4) lights the bright parts of a surface in the orange accent.
vec3 emissiveGlow(vec3 albedo, float emissive)
{
    float lit = smoothstep(0.25, 0.8, luminance(albedo));
    return vec3(1.0, 0.45, 0.1) * lit * max(emissive, 0.0) * 0.6;
}
