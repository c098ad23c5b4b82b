#version 330 core
// Clouds: the layer picture ("cloud_depth.png", grey = density) broken up by tiling noise,
// both drifting with CloudsOffset. Lit by the sun with a bright rim towards it (forward
// scattering) and darker, thicker bellies; they fade into the haze towards the horizon.
#include <include/common.glsl>
#include <include/atmosphere.glsl>

uniform sampler2D clouds;
uniform sampler2D noise;
uniform vec2 CloudsOffset;

in vec3 vWorld;
out vec4 fragColor;

void main()
{
    vec3 toCloud = vWorld - atmEye();
    float dist = length(toCloud);
    vec3 dir = toCloud / max(dist, 1e-5);
    // Fixed in the world: the layer mesh follows the camera, the pattern does not.
    vec2 uv = vWorld.xz / 700.0 + CloudsOffset;
    float layer = texture(clouds, uv).r;
    float detail = texture(noise, uv * 3.7 + CloudsOffset * 1.9).r;
    float density = saturate((layer * 0.75 + detail * 0.45 - 0.42) * 2.2);
    if (density <= 0.0)
        discard;

    vec3 sunDir = atmSunDirection();
    float forward = pow(saturate(dot(dir, sunDir)), 6.0);
    vec3 sun = atmSunRadiance();
    vec3 ambient = atmAmbient(vec3(0.0, -1.0, 0.0)) * 0.6 + atmSky(vec3(0.0, 1.0, 0.0)) * 0.8;
    // Thin edges let the sun through; thick middles are grey.
    float thickness = density * density;
    vec3 lit = sun * (0.55 * (1.0 - 0.6 * thickness) + forward * (1.0 - thickness) * 1.5) + ambient;
    vec3 radiance = lit * 0.85;
    // Towards the horizon the cloud sinks into the sky's haze and fades out.
    float elevation = dir.y;
    float haze = smoothstep(0.35, 0.02, elevation);
    radiance = mix(radiance, atmSky(dir), haze * 0.7);
    float alpha = density * smoothstep(0.0, 0.12, elevation) * 0.9;
    fragColor = vec4(toDisplay(radiance), alpha);
}
