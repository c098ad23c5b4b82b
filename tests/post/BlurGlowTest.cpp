// Blur and glow on synthetic frames: one bright texel of the half-size targets spreads
// evenly around itself and its light is neither lost nor gained.
#include "PostFixture.h"

#include "post/BlurEngine.h"
#include "post/GlowEngine.h"

#include <cmath>

namespace {

// A 128 x 72 frame, black but for 2 x 2 pixels of `value` that make up texel (x, y) of
// the 64 x 36 targets.
Image sceneWithTexel(int x, int y, float value, Image scene = Image(128, 72, {0, 0, 0, 0}))
{
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            scene.at(2 * x + dx, 2 * y + dy) = {value, value, value, value};
    return scene;
}

// Mean squared distance of the light from texel (cx, cy).
double spread(const Image& image, int cx, int cy)
{
    double moment = 0.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            moment += image.at(x, y)[0] * ((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return moment / image.sum();
}

} // namespace

TEST_F(PostTest, BlurSpreadsOneTexelEvenlyAndKeepsItsLight)
{
    const Image scene = sceneWithTexel(32, 18, 1.0f);
    RefPtr<Program> program = loadDataProgram("post/blur");
    ASSERT_TRUE(program);
    RefPtr<Framebuffer> temp = floatTarget(64, 36);
    RefPtr<Framebuffer> dest = floatTarget(64, 36);
    RefPtr<BlurEngine> blur = new BlurEngine(program);
    ASSERT_TRUE(blur->initiate(dest, temp));
    downsampleFrom(*blur, floatTexture(scene));
    const MultiPassEngine::SamplerSets sets = pingPongSets(program, *temp, *dest);

    double previous = 0.0;
    for (int passes : {1, 2, 4}) {
        SCOPED_TRACE(passes);
        blur->apply(m_device, sets, passes);
        const Image out = readTarget(*dest);
        // A quarter as many texels, each covering four pixels of the scene.
        EXPECT_NEAR(4.0 * out.sum(), scene.sum(), 0.01 * scene.sum());
        EXPECT_LT(out.mirrorError(32, 18), 1e-4f);
        EXPECT_GT(out.at(32, 18)[0], out.at(33, 18)[0]);
        EXPECT_GT(out.at(32, 18)[0], out.at(32, 19)[0]);
        // More passes blur further, as rounds on the previous result would.
        const double now = spread(out, 32, 18);
        EXPECT_GT(now, previous * 1.5);
        previous = now;
    }
}

TEST_F(PostTest, GlowBlursOnlyWhatLiesAboveItsThresholdAndWeighsItOnce)
{
    // A bright texel and, far enough away not to meet its blur, a dim one under the threshold.
    const Image scene = sceneWithTexel(12, 18, 0.4f, sceneWithTexel(40, 18, 1.0f));
    RefPtr<Program> program = loadDataProgram("post/glow");
    ASSERT_TRUE(program);
    RefPtr<Framebuffer> temp = floatTarget(64, 36);
    RefPtr<Framebuffer> dest = floatTarget(64, 36);
    RefPtr<GlowEngine> glow = new GlowEngine(program);
    ASSERT_TRUE(glow->initiate(dest, temp));
    glow->setColor({0.5f, 0.5f, 0.5f, 2.0f});
    downsampleFrom(*glow, floatTexture(scene));
    const MultiPassEngine::SamplerSets sets = pingPongSets(program, *temp, *dest);

    for (int passes : {1, 3}) {
        SCOPED_TRACE(passes);
        glow->apply(m_device, sets, passes);
        const Image out = readTarget(*dest);
        // (1 - 0.5) x 2 on four pixels; the blurred, dimmer texels of later draws are not
        // thresholded again, or most of this light would be cut away.
        EXPECT_NEAR(4.0 * out.sum(), 4.0, 0.04);
        EXPECT_LT(out.mirrorError(40, 18), 1e-4f);
        for (int y = 10; y < 27; ++y)
            for (int x = 4; x < 21; ++x)
                ASSERT_LT(out.at(x, y)[0], 1e-6f) << "light below the threshold at " << x << ", " << y;
    }
}
