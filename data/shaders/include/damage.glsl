// Damage along a crack picture ("asteroid-bump.jpg": bright crack lines on black). With
// damage 0..1 the cracks open (the surface is cut away along them, widest at 1) and a
// molten seam spreads around them. Needs common.glsl first.

struct Damage
{
    bool open;  // this point has broken away
    float seam; // 0..1 glow of the edge around the cracks
};

Damage crackDamage(sampler2D cracks, vec2 uv, float damage)
{
    float d = saturate(damage);
    float line = texture(cracks, uv).r;
    // A blurred level of the same picture spreads each crack into a wide soft band.
    float band = saturate(textureLod(cracks, uv, 3.0).r * 3.0);
    Damage result;
    result.open = d > 0.0 && line > 1.0 - d * 0.8;
    result.seam = d > 0.0 ? smoothstep(1.0 - 1.6 * d, 1.0, max(line, band)) * smoothUnit(d * 4.0) : 0.0;
    return result;
}
