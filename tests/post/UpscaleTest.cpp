// The scale-up of a frame drawn below the window's size: a picture with a hard slanted edge
// and a thin line, drawn at half size into the corner of a larger texture, scaled up to the
// 64 x 64 window and compared with the same picture drawn at full size and with bilinear.
#include "PostFixture.h"

#include "post/UpscaleEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWindow = 64;
constexpr int kHalf = 32;
constexpr float kDark = 0.1f;
constexpr float kBright = 0.9f;

// The picture at a point of the window (0..1 each way): bright above a slanted edge, dark
// below, and a bright line one half-size pixel wide across the dark part.
float picture(float u, float v)
{
    if (v > 0.45f * u + 0.45f)
        return kBright;
    // The line through (0.1, 0.05) and (0.95, 0.3), measured across it.
    const float dx = 0.85f, dy = 0.25f;
    const float across = std::abs((u - 0.1f) * dy - (v - 0.05f) * dx) / std::sqrt(dx * dx + dy * dy);
    return across < 0.5f / kHalf ? kBright : kDark;
}

// The picture sampled at pixel centres of a size x size render (as the scene is drawn, one
// sample per pixel), in the lower left corner of a texture twice as large whose other texels
// are pure red: nothing of them may reach the window.
Image drawnAt(int size, int textureSize)
{
    Image image(textureSize, textureSize, {1, 0, 0, 1});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float g = picture((x + 0.5f) / size, (y + 0.5f) / size);
            image.at(x, y) = {g, g, g, 1};
        }
    return image;
}

// Grain of 256 x 256, repeating, as noise.png is used.
RefPtr<Texture2D> grainTexture()
{
    Image noise(256, 256);
    uint32_t state = 12345;
    for (Rgba& p : noise.pixels) {
        state = state * 1664525u + 1013904223u;
        const float g = static_cast<float>(state >> 8) / 16777216.0f;
        p = {g, g, g, 1};
    }
    RefPtr<Texture2D> texture = floatTexture(noise);
    texture->bind();
    TextureState state2 = texture->getTextureState();
    state2.wrapS = state2.wrapT = REPEAT;
    state2.magFilter = state2.minFilter = NEAREST;
    texture->setTextureState(state2);
    texture->unbind();
    return texture;
}

struct Figures
{
    // Mean absolute difference from the full-size picture, away from the window's border.
    double error = 0.0;
    // Mean rise of the slanted edge from 20 % to 80 % of its step, in window pixels, per column.
    double rise = 0.0;
    // How much the line stands out in the columns it crosses: its brightest pixel above the dark.
    double lineContrast = 0.0;
    // Its width there: the pixels brighter than halfway between the dark and the bright.
    double lineWidth = 0.0;
};

Figures measure(const Image& out, const Image& full)
{
    Figures f;
    int count = 0;
    for (int y = 2; y < kWindow - 2; ++y)
        for (int x = 2; x < kWindow - 2; ++x, ++count)
            f.error += std::abs(out.at(x, y)[1] - full.at(x, y)[1]);
    f.error /= count;
    const float low = kDark + 0.2f * (kBright - kDark);
    const float high = kDark + 0.8f * (kBright - kDark);
    int columns = 0;
    for (int x = 4; x < kWindow - 4; ++x) {
        // The edge lies near y = (0.45 u + 0.45) * 64 here; walk up through it.
        const int centre = static_cast<int>((0.45f * (x + 0.5f) / kWindow + 0.45f) * kWindow);
        float yLow = -1.0f, yHigh = -1.0f;
        for (int y = centre - 6; y < centre + 6; ++y) {
            const float a = out.at(x, y)[1];
            const float b = out.at(x, y + 1)[1];
            if (yLow < 0.0f && a < low && b >= low)
                yLow = y + (low - a) / (b - a);
            if (a < high && b >= high)
                yHigh = y + (high - a) / (b - a);
        }
        if (yLow >= 0.0f && yHigh >= yLow) {
            f.rise += yHigh - yLow;
            ++columns;
        }
        float brightest = 0.0f;
        const int line = static_cast<int>((0.05f + 0.25f / 0.85f * ((x + 0.5f) / kWindow - 0.1f)) * kWindow);
        for (int y = std::max(line - 4, 0); y <= line + 4; ++y) {
            brightest = std::max(brightest, out.at(x, y)[1]);
            f.lineWidth += out.at(x, y)[1] > 0.5f * (kDark + kBright);
        }
        f.lineContrast += brightest - kDark;
    }
    f.rise /= std::max(columns, 1);
    f.lineContrast /= kWindow - 8;
    f.lineWidth /= kWindow - 8;
    return f;
}

} // namespace

TEST_F(PostTest, EdgeAwareScaleUpKeepsASlantedEdgeAndAThinLineSharperThanBilinear)
{
    RefPtr<Program> program = loadDataProgram("post/upscale");
    ASSERT_TRUE(program);
    RefPtr<UpscaleEngine> upscale = new UpscaleEngine();
    ASSERT_TRUE(upscale->initiate(program, floatTexture(drawnAt(kHalf, kWindow)), grainTexture()));
    const Image full = drawnAt(kWindow, kWindow);

    auto render = [&](UpscaleEngine::Filter filter) {
        upscale->setFilter(filter);
        m_device->resetDevice();
        upscale->apply(m_device, kHalf, kHalf, kWindow, kWindow, {0.0f, 0.0f, 0.0f}, 1.0f);
        return readWindow(kWindow, kWindow);
    };
    const Image edge = render(UpscaleEngine::FILTER_EDGE);
    const Image bilinear = render(UpscaleEngine::FILTER_BILINEAR);

    // Only the drawn corner is read: no red from the rest of the texture.
    for (const Image* out : {&edge, &bilinear})
        for (const Rgba& p : out->pixels)
            ASSERT_NEAR(p[0], p[1], 0.02f);

    const Figures ours = measure(edge, full);
    const Figures plain = measure(bilinear, full);
    std::printf("scale-up x2: error %.4f (bilinear %.4f), edge rise %.2f px (bilinear %.2f), line contrast %.3f "
                "(bilinear %.3f), line width %.2f px (bilinear %.2f, full size %.2f)\n",
                ours.error, plain.error, ours.rise, plain.rise, ours.lineContrast, plain.lineContrast, ours.lineWidth,
                plain.lineWidth, measure(full, full).lineWidth);
    RecordProperty("edge_rise_px", std::to_string(ours.rise));
    RecordProperty("bilinear_rise_px", std::to_string(plain.rise));
    // Bilinear spreads a step over about one half-size pixel, two window pixels; the edge-aware
    // filter keeps it clearly narrower (measured: 1.20 against 1.63 pixels) and the whole
    // picture closer to the full-size one (0.025 against 0.031). The thin line is followed
    // along its own direction, which evens out its staircase: no wider than bilinear makes it,
    // its crest within a few percent as bright.
    EXPECT_LT(ours.rise, 0.8 * plain.rise);
    EXPECT_LT(ours.error, 0.9 * plain.error);
    EXPECT_LE(ours.lineWidth, plain.lineWidth);
    EXPECT_GT(ours.lineContrast, 0.95 * plain.lineContrast);
}

TEST_F(PostTest, ScaleUpAddsTheGrainPerWindowPixelAfterTheGain)
{
    RefPtr<Program> program = loadDataProgram("post/upscale");
    ASSERT_TRUE(program);
    RefPtr<UpscaleEngine> upscale = new UpscaleEngine();
    Image flat(kWindow, kWindow, {0.5f, 0.5f, 0.5f, 1.0f});
    ASSERT_TRUE(upscale->initiate(program, floatTexture(flat), grainTexture()));
    auto render = [&](float amount, float gain) {
        m_device->resetDevice();
        upscale->apply(m_device, kHalf, kHalf, kWindow, kWindow, {0.0f, 0.0f, amount}, gain);
        return readWindow(kWindow, kWindow);
    };
    const Image clean = render(0.0f, 1.0f);
    const Image grained = render(0.2f, 1.0f);
    const Image faded = render(0.2f, 0.5f);
    // The grain changes from one window pixel to the next, not per 2 x 2 block of the
    // half-size picture.
    int sameAsRight = 0, pairs = 0;
    double size = 0.0, fadedSize = 0.0;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const float g = grained.at(x, y)[1] - clean.at(x, y)[1];
            size += std::abs(g);
            fadedSize += std::abs(faded.at(x, y)[1] - clean.at(x, y)[1]);
            if (x % 2 == 0) {
                ++pairs;
                sameAsRight += std::abs(g - (grained.at(x + 1, y)[1] - clean.at(x + 1, y)[1])) < 1.0f / 255.0f;
            }
        }
    EXPECT_GT(size / (kWindow * kWindow), 0.03);
    EXPECT_LT(sameAsRight, pairs / 4);
    EXPECT_NEAR(fadedSize, 0.5 * size, 0.1 * size);
}
