// Geometry stage of the light balls: one glowing sprite per particle travelling from one
// point to another over its life. The including stage defines LIGHTBALL_FROM and LIGHTBALL_TO
// (vsPosition[0] or vsNormal[0]). tangent = (size, intensity, life 0..1).
// calm: 0 as made; 1 with flashes reduced, where a ball is half as large and bright and swells
// and fades over its life instead of flaring up at birth (a tenth of a beat of life or less).
// Needs common.glsl, billboard.glsl and ramp.glsl first.

layout(points) in;
layout(triangle_strip, max_vertices = 4) out;

uniform mat4 ModelViewMatrix;
uniform mat4 ProjectionMatrix;
uniform sampler2D color_lut;
uniform float calm;

in vec3 vsPosition[];
in vec3 vsNormal[];
in vec3 vsTangent[];

out vec2 gsUV;
out vec3 gsColor;

void main()
{
    float size = vsTangent[0].x * 0.5 * (1.0 - 0.5 * calm);
    float intensity = vsTangent[0].y;
    float life = vsTangent[0].z;
    if (size <= 0.0 || intensity <= 0.0 || life < 0.0 || life > 1.0)
        return;
    float seed = hash11(float(gl_PrimitiveIDIn) * 0.618034 + 0.25);
    // Eased flight with a corkscrew around the straight line that vanishes at both ends.
    vec3 from = LIGHTBALL_FROM;
    vec3 to = LIGHTBALL_TO;
    vec3 p = mix(from, to, smoothUnit(life));
    vec3 axis = safeNormalize(to - from, vec3(0.0, 1.0, 0.0));
    vec3 u, v;
    planeAxes(axis, u, v);
    float swirl = life * 9.0 + seed * TWO_PI;
    p += (u * cos(swirl) + v * sin(swirl)) * sin(life * PI) * (0.3 + 0.5 * seed);
    vec3 centre = (ModelViewMatrix * vec4(p, 1.0)).xyz;
    if (behindCamera(centre, size))
        return;
    // Flares up at birth, burns, fades out before it arrives.
    float flare = smoothUnit(life / 0.08) * (1.0 - smoothUnit((life - 0.75) / 0.25));
    float swell = 0.5 * sin(PI * life) * sin(PI * life);
    float glow = intensity * mix(flare, swell, calm);
    // White hot at birth, cooling along the ramp towards its blues.
    vec3 color = rampColor(color_lut, 1.0 - 0.6 * life, seed) * glow;
    float angle = seed * TWO_PI + life * 3.0;
    for (int i = 0; i < 4; ++i) {
        gsUV = spriteUV(SPRITE_CORNERS[i]);
        gsColor = color;
        gl_Position = ProjectionMatrix * vec4(billboardCorner(centre, SPRITE_CORNERS[i], vec2(size), angle), 1.0);
        EmitVertex();
    }
    EndPrimitive();
}
