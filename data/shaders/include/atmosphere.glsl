// Daylight scattering shared by sky, sea and every lit surface under it.
// Needs common.glsl first. Distances are scene units; the coefficients come per unit from the model.

layout(std140) uniform AtmosphereModel
{
    vec4 SunColor;              // rgb: sun colour after the air mass, a: intensity
    vec4 SunPosition;           // the sun as a point, far away
    vec4 SunDirection;          // towards the sun, y up
    vec4 EyePosition;           // camera, world space
    vec4 BetaRay;               // Rayleigh extinction per channel
    vec4 BetaRayTheta;          // Rayleigh angular scattering (without the 1 + cos^2 term)
    vec4 BetaMie;               // aerosol extinction per channel
    vec3 BetaMieTheta;          // aerosol angular scattering (without the phase term)
    float DirectionalityFactor; // aerosol phase asymmetry g
};

vec3 atmEye() { return EyePosition.xyz; }

vec3 atmSunDirection() { return safeNormalize(SunDirection.xyz, vec3(0.0, 1.0, 0.0)); }

// Direction to the sun seen from a point: the sun is a point at its finite distance.
vec3 atmSunDirectionFrom(vec3 p) { return safeNormalize(SunPosition.xyz - p, atmSunDirection()); }

// Radiance a white surface facing the sun reflects. The model's colour is undefined once the
// sun has set (the air-mass formula has no value there), so it is cleaned and faded out.
vec3 atmSunRadiance()
{
    vec3 c = SunColor.rgb;
    if (any(isnan(c)) || any(isinf(c)))
        c = vec3(0.0);
    float intensity = (isnan(SunColor.a) || isinf(SunColor.a)) ? 0.0 : max(SunColor.a, 0.0);
    float aboveHorizon = smoothstep(-0.06, 0.02, atmSunDirection().y);
    return clamp(c, 0.0, 1.0) * intensity * aboveHorizon;
}

vec3 atmExtinction() { return max(BetaRay.rgb + BetaMie.rgb, vec3(0.0)); }

// Angular scattering towards the eye for the angle between the view ray and the sun:
// Rayleigh, and the aerosols' Henyey-Greenstein lobe.
vec3 atmRayleighScattering(float cosTheta) { return max(BetaRayTheta.rgb, vec3(0.0)) * (1.0 + cosTheta * cosTheta); }

vec3 atmMieScattering(float cosTheta)
{
    float g = clamp(DirectionalityFactor, -0.95, 0.95);
    float denom = max(1.0 + g * g - 2.0 * g * cosTheta, 1e-4);
    return max(BetaMieTheta, vec3(0.0)) * ((1.0 - g) * (1.0 - g) / (denom * sqrt(denom)));
}

vec3 atmAngularScattering(float cosTheta) { return atmRayleighScattering(cosTheta) + atmMieScattering(cosTheta); }

// (1 - exp(-b s)) / b, exact for b -> 0 as well.
vec3 atmScatterIntegral(vec3 b, float s)
{
    vec3 x = b * s;
    vec3 big = (vec3(1.0) - exp(-x)) / max(b, vec3(1e-12));
    vec3 small = s * (vec3(1.0) - 0.5 * x);
    return mix(small, big, step(vec3(1e-4), x));
}

vec3 atmTransmittance(float distance) { return exp(-atmExtinction() * max(distance, 0.0)); }

// The scattering model gives a physically dim sky next to sunlit ground; a photographer's
// exposure shows it brighter. Sky and haze share the gain so the horizon stays seamless.
const float SKY_GAIN = 2.5;

// The sun of this frame, the same for every point: a stage that needs it per pixel can work it
// out once per vertex and hand it on (the rasterizer evaluates uniform-only terms per pixel).
struct AtmSun
{
    vec3 direction; // atmSunDirection()
    vec3 radiance;  // atmSunRadiance()
};

AtmSun atmSun() { return AtmSun(atmSunDirection(), atmSunRadiance()); }

// Light scattered into a ray of the given length towards dir.
vec3 atmInscatter(vec3 dir, float distance, AtmSun sun)
{
    float cosTheta = dot(dir, sun.direction);
    return atmAngularScattering(cosTheta) * sun.radiance * atmScatterIntegral(atmExtinction(), max(distance, 0.0)) * SKY_GAIN;
}

vec3 atmInscatter(vec3 dir, float distance) { return atmInscatter(dir, distance, atmSun()); }

// Aerial perspective of a surface radiance seen at a world position.
vec3 atmApply(vec3 radiance, vec3 worldPos, AtmSun sun)
{
    vec3 d = worldPos - atmEye();
    float s = length(d);
    vec3 dir = s > 1e-5 ? d / s : vec3(0.0, 0.0, -1.0);
    return radiance * atmTransmittance(s) + atmInscatter(dir, s, sun);
}

vec3 atmApply(vec3 radiance, vec3 worldPos) { return atmApply(radiance, worldPos, atmSun()); }

// Path through a spherical shell of air from the ground; finite at and below the horizon.
// The shell is sized so that the zenith looks like a clear day for whatever coefficients the
// part chose, while aerial perspective keeps the part's own haze.
float atmSkyPath(float sinElevation)
{
    float height = 0.3 / max(BetaRay.b, 1e-6);
    float radius = height * 800.0;
    float s = max(sinElevation, 0.0);
    float r2 = (radius + height) * (radius + height) - radius * radius * (1.0 - s * s);
    return sqrt(max(r2, 0.0)) - radius * s;
}

// Aerosols stay in the lowest part of the air: their path is this fraction of the air's.
const float AEROSOL_LAYER = 0.3;

// Optical depth of the sky along a direction.
vec3 atmSkyDepth(vec3 dir)
{
    float path = atmSkyPath(dir.y);
    return max(BetaRay.rgb, vec3(0.0)) * path + max(BetaMie.rgb, vec3(0.0)) * path * AEROSOL_LAYER;
}

// Sky radiance in a direction, without the sun's disc. Below the horizon the haze of the
// horizon darkens towards the sea.
vec3 atmSky(vec3 dir, AtmSun sun)
{
    float path = atmSkyPath(dir.y);
    float cosTheta = dot(dir, sun.direction);
    vec3 depth = atmSkyDepth(dir);
    vec3 scattered = atmRayleighScattering(cosTheta) * path + atmMieScattering(cosTheta) * path * AEROSOL_LAYER;
    vec3 fraction = mix(vec3(1.0) - 0.5 * depth, (vec3(1.0) - exp(-depth)) / max(depth, vec3(1e-6)), step(vec3(1e-4), depth));
    vec3 sky = scattered * fraction * sun.radiance * SKY_GAIN;
    float below = smoothstep(0.0, -0.25, dir.y);
    vec3 night = vec3(0.004, 0.006, 0.012);
    return mix(sky, sky * vec3(0.35, 0.45, 0.5), below) + night;
}

vec3 atmSky(vec3 dir) { return atmSky(dir, atmSun()); }

// The sun's disc with a soft rim, dimmed by the air in front of it.
vec3 atmSunDisc(vec3 dir)
{
    float c = dot(dir, atmSunDirection());
    float disc = smoothstep(0.99985, 0.99993, c);
    float corona = pow(saturate(c), 900.0) * 0.6;
    return atmSunRadiance() * exp(-atmSkyDepth(dir)) * (disc * 40.0 + corona) * step(0.0, dir.y);
}

// Light reaching a surface from the sky dome and the ground below it.
vec3 atmAmbient(vec3 n)
{
    vec3 sunDir = atmSunDirection();
    vec3 side = safeNormalize(vec3(-sunDir.z, 0.0, sunDir.x), vec3(1.0, 0.0, 0.0));
    vec3 zenith = atmSky(vec3(0.0, 1.0, 0.0));
    vec3 horizon = atmSky(normalize(side + vec3(0.0, 0.15, 0.0)));
    vec3 sky = mix(horizon, zenith, 0.5);
    vec3 ground = atmSunRadiance() * max(sunDir.y, 0.0) * vec3(0.10, 0.12, 0.12) + horizon * 0.15;
    float up = n.y * 0.5 + 0.5;
    return mix(ground, sky, up);
}
