// Vertex stage of the sea: the radial mesh's (x, z) points displaced by the three waves.
// Needs common.glsl, atmosphere.glsl and gerstner.glsl first.

in vec2 POSITION;

uniform mat4 ModelViewProjectionMatrix;
uniform mat4 WorldMatrix;
uniform samplerCube env; // surroundings, tints the reflected sky

out vec3 vWorld;
out vec3 vNormal;
out float vFold;
out float vHeight; // wave height relative to the sum of the amplitudes, -1..1
// The surroundings' tint of the reflected sky, seen in the waves without their ripples: it is a
// faint, broad tint, and a cube fetch per pixel cost a sixth of the sea.
out vec3 vEnvTint;
// The frame's sun and sky light: the same everywhere, worked out here because the rasterizer
// would evaluate them for every pixel, and there are several times more pixels than points.
flat out vec3 vSunDirection;
flat out vec3 vSunRadiance;
flat out vec3 vSkyLight;

void main()
{
    // Far out the rings are coarser than the waves: let the waves die down before they alias.
    float distance = length(POSITION - atmEye().xz);
    SeaSurface sea = gerstnerSurface(POSITION, 1.0 - 0.9 * smoothstep(150.0, 450.0, distance));
    vWorld = (WorldMatrix * vec4(sea.position, 1.0)).xyz;
    vNormal = mat3(WorldMatrix) * sea.normal;
    vFold = sea.fold;
    float amplitude = abs(GerstnerA.x) + abs(GerstnerA.y) + abs(GerstnerA.z);
    vHeight = amplitude > 1e-5 ? sea.position.y / amplitude : 0.0;
    gl_Position = ModelViewProjectionMatrix * vec4(sea.position, 1.0);

    vec3 v = safeNormalize(atmEye() - vWorld, vec3(0.0, 1.0, 0.0));
    vec3 r = reflect(-v, safeNormalize(vNormal, vec3(0.0, 1.0, 0.0)));
    // Never the surroundings below the horizon.
    r.y = abs(r.y);
    vEnvTint = mix(vec3(1.0), toLinear(textureLod(env, r, 0.0).rgb) * 1.6, 0.3);

    vSunDirection = atmSunDirection();
    vSunRadiance = atmSunRadiance();
    vSkyLight = atmAmbient(vec3(0.0, 1.0, 0.0));
}
