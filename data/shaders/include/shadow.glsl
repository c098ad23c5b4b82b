// Soft lookup in the shadow map rendered from the part's shadow camera. TextureMatrix maps a
// world point to map coordinates and depth after the division by w.

float shadowFactor(sampler2DShadow map, vec4 coord)
{
    if (coord.w <= 1e-6)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
    if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0))))
        return 1.0;
    vec2 texel = 1.0 / vec2(max(textureSize(map, 0), ivec2(1)));
    float depth = p.z - 0.0008;
    // Four taps, each comparing the 2 x 2 texels around it (the map is filtered linearly): as
    // soft an edge as nine taps 1.5 texels apart, at under half the fetches.
    vec2 d = texel * 1.2;
    float lit = texture(map, vec3(p.xy + vec2(-d.x, -d.y), depth)) + texture(map, vec3(p.xy + vec2(d.x, -d.y), depth))
              + texture(map, vec3(p.xy + vec2(-d.x, d.y), depth)) + texture(map, vec3(p.xy + vec2(d.x, d.y), depth));
    lit *= 0.25;
    // Fade out towards the edge of the map instead of ending in a hard line.
    vec2 edge = min(p.xy, vec2(1.0) - p.xy);
    float inside = smoothstep(0.0, 0.05, min(edge.x, edge.y));
    return mix(1.0, lit, inside);
}
