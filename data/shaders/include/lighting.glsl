// Sun and sky lighting of opaque surfaces. Needs common.glsl and atmosphere.glsl first.

// Tangent-space normal from a normal map texel (stored as 0.5 + 0.5 n).
vec3 decodeNormal(vec3 texel) { return safeNormalize(texel * 2.0 - 1.0, vec3(0.0, 0.0, 1.0)); }

// Normal-mapped normal. A mesh without tangents reads (0, 0, 0, 1): then a frame is made up
// from the normal so that the map still adds relief instead of garbage.
vec3 perturbNormal(vec3 n, vec3 t, float handedness, vec3 tangentSpaceNormal)
{
    vec3 fallback = abs(n.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    t = t - n * dot(n, t);
    t = safeNormalize(t, safeNormalize(cross(fallback, n), vec3(1.0, 0.0, 0.0)));
    vec3 b = cross(n, t) * (handedness < 0.0 ? -1.0 : 1.0);
    return safeNormalize(mat3(t, b, n) * tangentSpaceNormal, n);
}

float fresnelSchlick(float f0, float cosTheta)
{
    float m = 1.0 - saturate(cosTheta);
    float m2 = m * m;
    return f0 + (1.0 - f0) * m2 * m2 * m;
}

// Energy-normalised Blinn-Phong lobe.
float blinnPhong(vec3 n, vec3 v, vec3 l, float shininess)
{
    vec3 h = safeNormalize(v + l, n);
    return pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / (8.0 * PI);
}

// Radiance of an opaque surface lit by the sun (with a shadow term) and the sky.
// albedo is linear; specular is the strength of the glossy reflection (0..1).
vec3 shadeSurface(vec3 albedo, vec3 n, vec3 v, float specular, float shininess, float shadow)
{
    vec3 l = atmSunDirection();
    vec3 sun = atmSunRadiance();
    float ndl = max(dot(n, l), 0.0) * shadow;
    vec3 h = safeNormalize(v + l, n);
    float f = fresnelSchlick(0.04, dot(h, v));
    vec3 diffuse = albedo * (sun * ndl + atmAmbient(n));
    vec3 gloss = sun * ndl * specular * f * blinnPhong(n, v, l, shininess) * 4.0;
    return diffuse + gloss;
}

// View direction (towards the eye) of a world position.
vec3 viewDirection(vec3 worldPos) { return safeNormalize(atmEye() - worldPos, vec3(0.0, 1.0, 0.0)); }
