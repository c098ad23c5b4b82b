#version 330 core
// The breaking planet: its surface as before with molten cracks along the chunks' edges, and
// glowing inner faces where a chunk shows its underside. Both cool as the chunks fly.
#include <include/common.glsl>
#include <include/atmosphere.glsl>
#include <include/planet_air.glsl>
#include <include/planet.glsl>

uniform sampler2D night;
uniform sampler2D day;
uniform sampler2D clouds;
uniform mat4 WorldMatrix;
uniform float explode;

in vec3 gsWorld;
in vec3 gsNormal;
in vec2 gsUV;
in float gsBorder;
in float gsHeat;
in float gsRadius;
in float gsInner;
out vec4 fragColor;

void main()
{
    float e = max(explode, 0.0);
    float cooling = exp(-e * 2.0);
    vec3 lava = vec3(4.0, 1.2, 0.25);
    if (gsInner > 0.5) {
        // Hot near the crack, dark red deeper in, dimming as the chunk cools.
        float depth = saturate(gsBorder * 10.0);
        vec3 inner = mix(lava, vec3(0.12, 0.015, 0.004), depth) * (0.25 + 0.75 * cooling);
        fragColor = vec4(toDisplay(inner), 1.0);
        return;
    }
    vec3 centre = WorldMatrix[3].xyz;
    // Chunks fly off the sphere: light and air are those of the intact planet's radius.
    float radius = max(gsRadius, 1e-4);
    vec3 n = safeNormalize(gsNormal, safeNormalize(gsWorld - centre, vec3(0.0, 1.0, 0.0)));
    vec3 surface = planetSurface(toLinear(texture(day, gsUV).rgb), toLinear(texture(night, gsUV).rgb),
                                 texture(clouds, gsUV).r, n, gsWorld, centre, radius);
    // Cracks open before the chunks part, widest while the heat is new.
    float width = 0.03 + 0.05 * gsHeat * cooling;
    float crack = (1.0 - smoothstep(0.0, width, gsBorder)) * saturate(e * 20.0);
    surface = surface * (1.0 - 0.5 * gsHeat) + lava * crack * (0.3 + 0.7 * cooling);
    vec3 eye = atmEye();
    vec3 toSurface = gsWorld - eye;
    float dist = length(toSurface);
    vec3 transmittance;
    vec3 air = planetScatter(eye, toSurface / max(dist, 1e-5), dist, centre, radius, transmittance);
    // The air goes with the planet.
    fragColor = vec4(toDisplay(surface * transmittance + air * (1.0 - gsHeat)), 1.0);
}
