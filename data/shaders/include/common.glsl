// Small helpers shared by every stage. No uniforms, no samplers: safe to include anywhere once.

const float PI = 3.14159265358979;
const float TWO_PI = 6.28318530717959;

// Scene shaders light in (approximately) linear light and hand display values to the
// 8-bit targets; this is the exposure of that hand-over.
const float EXPOSURE = 1.4;

float saturate(float x) { return clamp(x, 0.0, 1.0); }
vec2 saturate(vec2 x) { return clamp(x, vec2(0.0), vec2(1.0)); }
vec3 saturate(vec3 x) { return clamp(x, vec3(0.0), vec3(1.0)); }

// The envelopes' smooth step: x clamped to [0, 1], then x^2 (3 - 2x).
float smoothUnit(float x)
{
    x = saturate(x);
    return x * x * (3.0 - 2.0 * x);
}

float luminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 safeNormalize(vec3 v, vec3 fallback)
{
    float l2 = dot(v, v);
    return l2 > 1e-12 ? v * inversesqrt(l2) : fallback;
}

vec2 safeNormalize2(vec2 v, vec2 fallback)
{
    float l2 = dot(v, v);
    return l2 > 1e-12 ? v * inversesqrt(l2) : fallback;
}

// Pictures are stored display-referred; a square is close enough to their transfer curve.
vec3 toLinear(vec3 c) { return c * c; }

// Soft shoulder instead of a hard clip, then back to display values.
vec3 toDisplay(vec3 radiance)
{
    vec3 mapped = vec3(1.0) - exp(-max(radiance, vec3(0.0)) * EXPOSURE);
    return sqrt(mapped);
}

// Every RGBA picture is premultiplied when it is loaded; blending with source alpha wants it straight.
vec3 unpremultiply(vec4 c) { return c.a > 1.0 / 255.0 ? c.rgb / c.a : vec3(0.0); }

// Hashes without sin(): stable across drivers and precise enough for large inputs.
float hash11(float p)
{
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

float hash12(vec2 p)
{
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

float hash13(vec3 p3)
{
    p3 = fract(p3 * 0.1031);
    p3 += dot(p3, p3.zyx + 31.32);
    return fract((p3.x + p3.y) * p3.z);
}

vec2 hash22(vec2 p)
{
    vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.xx + p3.yz) * p3.zy);
}

// A value in [0, 1] in two 8-bit channels (65,025 steps), and back.
vec2 packUnit16(float v)
{
    float scaled = clamp(v, 0.0, 1.0) * 255.0;
    float high = floor(scaled);
    return vec2(high / 255.0, scaled - high);
}

float unpackUnit16(vec2 pair) { return (pair.x * 255.0 + pair.y) / 255.0; }

// Value noise in [0, 1] for small procedural details.
float valueNoise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash12(i);
    float b = hash12(i + vec2(1.0, 0.0));
    float c = hash12(i + vec2(0.0, 1.0));
    float d = hash12(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Normal of a mesh transformed by m (any scale, even singular): the cofactor matrix
// avoids the division of inverse(), so a node scaled to zero cannot produce NaN.
vec3 transformNormal(mat3 m, vec3 n)
{
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
    return safeNormalize(cof * n * handedness, vec3(0.0, 1.0, 0.0));
}
