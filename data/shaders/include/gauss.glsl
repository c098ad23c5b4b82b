// Nine-tap Gaussian along one axis in five fetches: neighbouring taps are merged into single
// bilinear fetches placed between two texels.

const float GAUSS_OFFSETS[3] = float[3](0.0, 1.3846153846, 3.2307692308);
const float GAUSS_WEIGHTS[3] = float[3](0.2270270270, 0.3162162162, 0.0702702703);
