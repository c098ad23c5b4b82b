#pragma once

#include "post/MultiPassEngine.h"

#include "rend/Device.h"
#include "rend/Program.h"
#include "rend/Texture2D.h"
#include "support/TestGL.h"

#include <array>
#include <string>
#include <vector>

using Rgba = std::array<float, 4>;

// A picture in float channels, bottom row first (as GL stores it).
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, const Rgba& fill = {0, 0, 0, 1}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    Rgba& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Sum of one channel over the picture.
    double sum(int channel = 0) const;
    // Largest difference of one channel between a pixel and its mirror image through
    // the point (cx, cy) across each axis (cx, cy on pixel centres or pixel corners).
    float mirrorError(float cx, float cy, int channel = 0) const;
};

// A device, fresh libraries and the noise generator per test over the suite's GL context.
class PostTest : public GLTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    RefPtr<Device> m_device;
};

// A program of the source tree's data/shaders by name ("post/blur"); fails the test when it does not link.
RefPtr<Program> loadDataProgram(const std::string& name);
// An RGBA32F picture sampled linearly with clamped edges, as the scene targets are.
RefPtr<Texture2D> floatTexture(const Image& image);
// An RGBA32F render target with its colour texture (linear, clamped).
RefPtr<Framebuffer> floatTarget(int width, int height);
// A depth texture of the given depth-buffer values (bottom row first), sampled plainly.
RefPtr<Texture2D> depthTexture(int width, int height, const std::vector<float>& depth);
// The colour attachment of a target, read back.
Image readTarget(const Framebuffer& target);
// The window's back buffer, read back (RGBA8 scaled to 0..1).
Image readWindow(int width, int height);
// The two "tex" sets of a ping-pong effect: the temporary's colour, the destination's colour.
MultiPassEngine::SamplerSets pingPongSets(const RefPtr<Program>& program, const Framebuffer& temp,
                                          const Framebuffer& dest);
// The engine's first step reads `scene` through the show's downsample program.
void downsampleFrom(MultiPassEngine& engine, const RefPtr<Texture>& scene);
// The values a program holds in a float uniform.
std::vector<float> uniformValues(const Program& program, const char* name, int count);
// The value a depth buffer holds for the view distance z with the show's range (near 1, far 1024).
float depthValue(float z, float nearZ = 1.0f, float farZ = 1024.0f);
