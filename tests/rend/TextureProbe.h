#pragma once

#include "support/ReadBack.h"

#include <string>
#include <vector>

// Samples the texture bound to unit 0 through a throw-away program: fragment i of a
// count x 1 RGBA32F target evaluates `expression` (GLSL, with `int i` and the sampler
// `tex` of type `samplerType`; `declarations` go before main). Returns the pixels.
std::vector<Rgba> probeTexture(const std::string& samplerType, const std::string& expression, int count,
                               const std::string& declarations = "");

// Fills the bound draw framebuffer's viewport with one colour at one depth (NDC z).
void drawFullScreen(const Rgba& color, float depth = 0.0f);

// Runs a fragment shader (complete GLSL source) over the bound draw framebuffer's viewport.
void drawFragmentShader(const std::string& source);

// "(r, g, b, a)" for failure messages.
std::string describe(const Rgba& c);

// Each channel within tolerance.
bool near(const Rgba& a, const Rgba& b, float tolerance);
