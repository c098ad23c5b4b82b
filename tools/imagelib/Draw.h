#pragma once

#include "imagelib/Image.h"

#include <functional>

namespace img {

// Fills every pixel from its centre's (u, v) in [0, 1), v = 0 at the top row.
void fill(Image& image, const std::function<Color(float u, float v)>& shader);

// Tangent-space normal map (RGB, z up) from a one-channel height field; wraps at the
// edges so a tileable height gives a tileable normal map.
Image normalMapFromHeight(const Image& height, float strength);

// Separable box blur, `passes` times (three passes approach a Gaussian); wraps at the edges.
void blur(Image& image, int radius, int passes = 3);

// Keeps the channel count: values scaled to span [0, 1].
void normalize(Image& image, int channel);

} // namespace img
