// Fragment stage of the walking machines' pieces: circuit-plated metal in the sun, shadowed by
// the part's shadow map, with the circuit traces glowing faintly from the inside.
// Needs common, atmosphere, lighting and shadow first.

uniform sampler2D diffuse;
uniform sampler2D specular;
uniform sampler2DShadow depth;
uniform mat4 TextureMatrix;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
out vec4 fragColor;

void main()
{
    vec3 n = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec3 albedo = toLinear(texture(diffuse, vUV).rgb);
    float gloss = texture(specular, vUV).r;
    float shadow = shadowFactor(depth, TextureMatrix * vec4(vWorld, 1.0));
    vec3 v = viewDirection(vWorld);
    vec3 radiance = shadeSurface(albedo * 0.85, n, v, 0.3 + 1.2 * gloss, 24.0 + 80.0 * gloss, shadow);
    // Metal reflects the sky: a little of it, more at grazing angles.
    vec3 r = reflect(-v, n);
    radiance += atmSky(vec3(r.x, abs(r.y), r.z)) * gloss * fresnelSchlick(0.1, dot(n, v)) * 0.6;
    // Traces light up where the specular map is bright and the piece is in shade.
    radiance += vec3(0.2, 0.9, 0.7) * smoothstep(0.6, 0.95, gloss) * 0.25 * (1.0 - 0.7 * shadow);
    fragColor = vec4(toDisplay(atmApply(radiance, vWorld)), 1.0);
}
