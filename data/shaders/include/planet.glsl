// The planet of the opening: its surface and the thin shell of air around it.
// Needs common.glsl, atmosphere.glsl and planet_air.glsl first.
//
// The air is an exponential layer ATMOSPHERE_THICKNESS planet radii thick. Path lengths in it
// are measured in 1/PATH_UNITS of the planet's radius, so the look does not depend on the size the
// planet is drawn at; the part's scattering coefficients (per unit) then give a thin blue rim
// and a light haze over the disc.

const float SCALE_HEIGHT = 0.22; // of the thickness
const int SCATTER_STEPS = 12;
const float PATH_UNITS = 20.0;

// Entry and exit distances of a ray through a sphere; x > y when it misses.
vec2 raySphere(vec3 origin, vec3 dir, vec3 centre, float radius)
{
    vec3 oc = origin - centre;
    float b = dot(oc, dir);
    float c = dot(oc, oc) - radius * radius;
    float disc = b * b - c;
    if (disc < 0.0)
        return vec2(1.0, -1.0);
    float root = sqrt(disc);
    return vec2(-b - root, -b + root);
}

float airDensity(vec3 p, vec3 centre, float radius)
{
    float height = (length(p - centre) - radius) / (radius * ATMOSPHERE_THICKNESS);
    return exp(-max(height, 0.0) / SCALE_HEIGHT);
}

// Optical depth per unit of extinction along a ray leaving p towards the sun, or a large value
// when the planet itself is in the way.
float sunOpticalLength(vec3 p, vec3 sunDir, vec3 centre, float radius)
{
    vec2 ground = raySphere(p, sunDir, centre, radius * 0.999);
    if (ground.x <= ground.y && ground.y > 0.0)
        return 1e4;
    vec2 top = raySphere(p, sunDir, centre, radius * (1.0 + ATMOSPHERE_THICKNESS));
    float len = max(top.y, 0.0);
    // Density at the start, falling off along the way: about a scale height's worth.
    float mean = airDensity(p, centre, radius) * min(1.0, SCALE_HEIGHT * 2.5);
    return len * mean * (PATH_UNITS / radius);
}

// Scattering along the view ray from the eye up to distance tEnd (the surface, or far away).
// Returns the light scattered towards the eye; transmittance is what gets through.
vec3 planetScatter(vec3 eye, vec3 dir, float tEnd, vec3 centre, float radius, out vec3 transmittance)
{
    transmittance = vec3(1.0);
    vec2 shell = raySphere(eye, dir, centre, radius * (1.0 + ATMOSPHERE_THICKNESS));
    float t0 = max(shell.x, 0.0);
    float t1 = min(shell.y, tEnd);
    if (t1 <= t0)
        return vec3(0.0);
    vec3 beta = atmExtinction();
    vec3 sunDir = atmSunDirection();
    vec3 phase = atmAngularScattering(dot(dir, sunDir));
    float ds = (t1 - t0) / float(SCATTER_STEPS);
    float unit = PATH_UNITS / radius;
    float viewDepth = 0.0;
    vec3 light = vec3(0.0);
    for (int i = 0; i < SCATTER_STEPS; ++i) {
        vec3 p = eye + dir * (t0 + (float(i) + 0.5) * ds);
        float density = airDensity(p, centre, radius) * ds * unit;
        viewDepth += density * 0.5;
        vec3 toSun = exp(-beta * sunOpticalLength(p, sunDir, centre, radius));
        light += density * toSun * exp(-beta * viewDepth);
        viewDepth += density * 0.5;
    }
    transmittance = exp(-beta * viewDepth);
    return light * phase * atmSunRadiance();
}

// Sunlit, cloudy, night-lit surface radiance of the planet at a world point.
// day, night and cloud are the three maps at the point (linear colour, cloud cover 0..1).
vec3 planetSurface(vec3 day, vec3 night, float cloud, vec3 n, vec3 worldPos, vec3 centre, float radius)
{
    vec3 l = atmSunDirectionFrom(worldPos);
    vec3 v = safeNormalize(atmEye() - worldPos, n);
    float ndl = dot(n, l);
    vec3 sunAtGround = atmSunRadiance() * exp(-atmExtinction() * sunOpticalLength(worldPos, l, centre, radius));
    // Water is where the day map is clearly blue: it gets the sun's glint.
    float ocean = saturate((day.b - max(day.r, day.g)) * 6.0) * (1.0 - cloud);
    vec3 h = safeNormalize(l + v, n);
    float glint = pow(max(dot(n, h), 0.0), 80.0) * 3.0 * ocean;
    vec3 ground = day * (1.0 - cloud) + vec3(0.85, 0.87, 0.9) * cloud;
    vec3 lit = (ground * saturate(ndl) + glint * step(0.0, ndl)) * sunAtGround;
    // City lights only on the night side, dimmed under clouds.
    float darkness = 1.0 - smoothstep(-0.2, 0.05, ndl);
    vec3 lights = night * darkness * (1.0 - 0.7 * cloud) * 1.2;
    return lit + lights;
}
