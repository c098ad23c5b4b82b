// The sea's three Gerstner waves, the same sum the processor evaluates to place things on it.
// Needs common.glsl first.

layout(std140) uniform GerstnerWaveModel
{
    vec3 GerstnerA;       // amplitudes
    vec3 GerstnerPhi;     // phases
    vec3 GerstnerKLength; // wave numbers |K|
    vec3 GerstnerOmega;   // angular frequencies
    vec2 GerstnerK1;      // wave vectors (x, z)
    vec2 GerstnerK2;
    vec2 GerstnerK3;
    float GerstnerTime;
};

struct SeaSurface
{
    vec3 position; // displaced point
    vec3 normal;
    float fold;    // 1 where the surface is compressed into a sharp crest, 0 on calm water
};

// Displaced surface above the rest point (x, z) of the sea plane; amplitudeScale 1 gives the
// exact surface the processor computes.
SeaSurface gerstnerSurface(vec2 xz, float amplitudeScale)
{
    vec2 k[3] = vec2[3](GerstnerK1, GerstnerK2, GerstnerK3);
    vec3 p = vec3(xz.x, 0.0, xz.y);
    vec3 dx = vec3(1.0, 0.0, 0.0);
    vec3 dz = vec3(0.0, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        // A wave without a wave number has no direction: it only lifts the plane.
        float kl = GerstnerKLength[i];
        vec2 dir = kl > 1e-6 ? k[i] / kl : vec2(0.0);
        float a = GerstnerA[i] * amplitudeScale;
        float theta = dot(k[i], xz) - GerstnerOmega[i] * GerstnerTime + GerstnerPhi[i];
        float s = sin(theta);
        float c = cos(theta);
        p += vec3(-dir.x * a * s, a * c, -dir.y * a * s);
        dx += vec3(-dir.x * k[i].x * a * c, -k[i].x * a * s, -dir.y * k[i].x * a * c);
        dz += vec3(-dir.x * k[i].y * a * c, -k[i].y * a * s, -dir.y * k[i].y * a * c);
    }
    SeaSurface surface;
    surface.position = p;
    surface.normal = safeNormalize(cross(dz, dx), vec3(0.0, 1.0, 0.0));
    float jacobian = dx.x * dz.z - dx.z * dz.x;
    surface.fold = smoothUnit((0.85 - jacobian) / 0.6);
    return surface;
}
