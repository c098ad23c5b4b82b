// Fragment stage of the sea. Needs common, atmosphere, lighting and gerstner first; the stage
// defines SEA_SHADOWED (0 or 1): the shadowed sea of the machine parts also glows along
// its cracks with "pulse".
//
// Water colour, sky reflection by Fresnel, the sun's glitter, foam on compressed crests and
// light through the crests, then the haze of the distance.

uniform sampler2D diffuse;  // water colour
uniform sampler2D specular; // glitter strength
uniform sampler2D bumpmap;  // ripple normals, tiling
uniform sampler2D foam;
#if SEA_SHADOWED
uniform sampler2D cracks;
uniform sampler2DShadow depth;
uniform mat4 TextureMatrix;
uniform float pulse;
#endif

in vec3 vWorld;
in vec3 vNormal;
in float vFold;
in float vHeight;
in vec3 vEnvTint;
flat in vec3 vSunDirection;
flat in vec3 vSunRadiance;
flat in vec3 vSkyLight;
out vec4 fragColor;

vec2 rippleSlope(vec2 uv) { return texture(bumpmap, uv).rg * 2.0 - 1.0; }

void main()
{
    vec3 eye = atmEye();
    vec3 toEye = eye - vWorld;
    float dist = max(length(toEye), 1e-4);
    vec3 v = toEye / dist;
    float t = GerstnerTime;

    // Two ripple layers drifting across each other; they calm down with distance, where
    // they could only flicker. The finer one is gone by 250 units, where it would alias.
    vec2 slope = rippleSlope(vWorld.xz * 0.07 + vec2(0.021, 0.013) * t);
    float fine = 0.6 * (1.0 - smoothstep(150.0, 250.0, dist));
    if (fine > 0.0)
        slope += rippleSlope(vWorld.xz * 0.19 + vec2(-0.017, 0.029) * t) * fine;
    slope *= 0.35 * (1.0 - 0.85 * smoothstep(40.0, 350.0, dist));
    vec3 geometric = safeNormalize(vNormal, vec3(0.0, 1.0, 0.0));
    vec3 n = safeNormalize(geometric + vec3(slope.x, 0.0, slope.y), geometric);
    // Never show the back of a wave: bend the normal towards the viewer if needed.
    n = safeNormalize(n + v * max(0.0, 0.05 - dot(n, v)), geometric);

    AtmSun frameSun = AtmSun(vSunDirection, vSunRadiance);
    vec3 sunDir = vSunDirection;
    vec3 sun = vSunRadiance;
    float shadow = 1.0;
#if SEA_SHADOWED
    vec4 mapCoord = TextureMatrix * vec4(vWorld, 1.0);
    shadow = shadowFactor(depth, mapCoord);
#endif

    // Reflection of the sky, never of the sky below the horizon.
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    vec3 reflection = atmSky(r, frameSun) * vEnvTint;
    float fresnel = fresnelSchlick(0.02, dot(n, v));

    // Body of the water: its colour under sky light, brighter where crests let the sun through.
    vec3 waterColor = toLinear(texture(diffuse, vWorld.xz * 0.015).rgb);
    vec3 skyLight = vSkyLight;
    float through = saturate(vHeight * 0.5 + 0.5) * pow(saturate(dot(-v, sunDir) * 0.5 + 0.5), 2.0);
    vec3 body = waterColor * (skyLight * 0.35 + sun * (0.06 + 0.5 * through) * shadow);

    // Sun glitter: sharp lobe plus a broad sheen. The glitter map only shapes the sharp lobe,
    // which stays below a level step until nh passes 0.98.
    vec3 h = safeNormalize(sunDir + v, n);
    float nh = max(dot(n, h), 0.0);
    float lobe = pow(nh, 60.0) * 0.6;
    if (nh > 0.98)
        lobe += pow(nh, 600.0) * 60.0 * (0.5 + texture(specular, vWorld.xz * 0.05 - vec2(0.01, 0.02) * t).r);
    vec3 glint = sun * shadow * lobe * fresnelSchlick(0.02, dot(h, v));

    vec3 color = mix(body, reflection, fresnel) + glint;

    // Foam on compressed and high crests. Far away the mesh is too coarse for crests: no foam
    // there, only where it can be seen. (llvmpipe runs every branch for every pixel, so the
    // branches here and above keep the picture but not the fetches.)
    float foamAmount = saturate(vFold * 1.3 + max(vHeight - 0.65, 0.0) * 1.5) * (1.0 - smoothstep(80.0, 250.0, dist));
    if (foamAmount > 0.03) {
        foamAmount *= texture(foam, vWorld.xz * 0.11 + vec2(0.0, 0.013) * t).r;
        vec3 foamColor = vec3(0.9) * (sun * max(dot(n, sunDir), 0.0) * shadow + skyLight);
        color = mix(color, foamColor, saturate(foamAmount));
    }

#if SEA_SHADOWED
    // Energy along the cracks of the sea floor, pulsing with the machine: the shadow camera
    // looks at the machine, so the middle of its map is where the machine stands.
    float crack = texture(cracks, vWorld.xz * 0.045).r;
    float line = smoothstep(0.55, 0.9, crack);
    vec2 fromMachine = mapCoord.w > 1e-6 ? mapCoord.xy / mapCoord.w - 0.5 : vec2(1.0);
    float near = 1.0 - smoothstep(0.12, 0.5, length(fromMachine));
    color += vec3(1.0, 0.42, 0.08) * line * near * max(pulse, 0.0) * 2.5;
#endif

    color = atmApply(color, vWorld, frameSun);
    fragColor = vec4(toDisplay(color), 1.0);
}
