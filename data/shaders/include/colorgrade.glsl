// The grading look-up table "color_map5.png": a 16 x 16 x 16 colour cube unwrapped into a
// 256 x 16 picture. Slice b (blue = b / 15) covers columns 16 b .. 16 b + 15; inside a slice
// red = column / 15 and green = row / 15, row 0 being the picture's bottom row (pictures are
// uploaded bottom row first). Sampled linearly and clamped; blue is blended between slices.

const float LUT_SIZE = 16.0;

vec3 gradeColor(sampler2D lut, vec3 c)
{
    c = clamp(c, 0.0, 1.0);
    float blue = c.b * (LUT_SIZE - 1.0);
    float slice0 = floor(blue);
    float slice1 = min(slice0 + 1.0, LUT_SIZE - 1.0);
    float blend = blue - slice0;
    vec2 inSlice = c.rg * (LUT_SIZE - 1.0) + 0.5;
    vec2 size = vec2(LUT_SIZE * LUT_SIZE, LUT_SIZE);
    vec3 a = texture(lut, vec2(slice0 * LUT_SIZE + inSlice.x, inSlice.y) / size).rgb;
    vec3 b = texture(lut, vec2(slice1 * LUT_SIZE + inSlice.x, inSlice.y) / size).rgb;
    return mix(a, b, blend);
}
