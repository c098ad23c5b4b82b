// A nine-tap Gaussian along one axis, TexelSize being one texel of the target along it
// and 0 across. The including stage defines vec3 gaussTap(vec2 uv), the value of one
// fetch, before this file.
//
// When the taps fall one source texel apart, neighbouring taps merge into single bilinear
// fetches placed between two texels: five fetches. Otherwise (a step stretched or shrunk to
// blur further or less, or a source with twice the target's texels, where one bilinear fetch
// averages the two source texels under a target texel) each tap is its own fetch: nine.

const float GAUSS_WEIGHTS9[5] = float[5](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
const float GAUSS_OFFSETS5[3] = float[3](0.0, 1.3846153846, 3.2307692308);
const float GAUSS_WEIGHTS5[3] = float[3](0.2270270270, 0.3162162162, 0.0702702703);

vec3 gaussBlur(sampler2D source, vec2 uv, vec2 texel)
{
    float sourceTexels = dot(vec2(textureSize(source, 0)), abs(texel));
    vec3 sum = gaussTap(uv) * GAUSS_WEIGHTS9[0];
    if (abs(sourceTexels - 1.0) > 0.01) {
        for (int i = 1; i < 5; ++i)
            sum += (gaussTap(uv + texel * float(i)) + gaussTap(uv - texel * float(i))) * GAUSS_WEIGHTS9[i];
    } else {
        for (int i = 1; i < 3; ++i) {
            vec2 offset = texel * GAUSS_OFFSETS5[i];
            sum += (gaussTap(uv + offset) + gaussTap(uv - offset)) * GAUSS_WEIGHTS5[i];
        }
    }
    return sum;
}
