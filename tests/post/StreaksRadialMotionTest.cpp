// Light streaks, radial blur and motion blur on synthetic frames: where each puts the light
// of a small bright spot.
#include "PostFixture.h"

#include "post/LightStreaksEngine.h"
#include "post/MotionBlurEngine.h"
#include "post/RadialBlurEngine.h"

#include "rend/SampleSetBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

struct Targets
{
    RefPtr<Framebuffer> temp = floatTarget(64, 36);
    RefPtr<Framebuffer> dest = floatTarget(64, 36);
};

// A 128 x 72 black frame with a bright square of `size` pixels whose lower left corner is (x, y).
Image sceneWithSpot(int x, int y, int size)
{
    Image scene(128, 72, {0, 0, 0, 0});
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx)
            scene.at(x + dx, y + dy) = {1, 1, 1, 1};
    return scene;
}

} // namespace

TEST_F(PostTest, LightStreaksRunAlongTheirDirections)
{
    RefPtr<Program> program = loadDataProgram("post/lightstreaks");
    ASSERT_TRUE(program);
    Targets targets;
    RefPtr<LightStreaksEngine> streaks = new LightStreaksEngine(program);
    ASSERT_TRUE(streaks->initiate(targets.dest, targets.temp));
    downsampleFrom(*streaks, floatTexture(sceneWithSpot(64, 36, 2)));
    const MultiPassEngine::SamplerSets sets = pingPongSets(program, *targets.temp, *targets.dest);

    struct Case
    {
        std::array<float, 2> a;
        std::array<float, 2> b;
        bool diagonal; // the streaks' arms lie on the diagonals, else on the axes
    };
    const Case cases[] = {{{1, 1}, {-1, 1}, true}, {{1, 0}, {0, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diagonal ? "diagonal" : "axes");
        CompositeRecord settings;
        settings.streaksColor = {0, 0, 0, 1};
        settings.streaksDirectionA = c.a;
        settings.streaksDirectionB = c.b;
        streaks->readSettings(settings);
        streaks->apply(m_device, sets, 1);
        const Image out = readTarget(*targets.dest);
        EXPECT_LT(out.mirrorError(32, 18), 1e-4f);
        // Light within the streaks' reach, per pixel on the arms and off them, and how far
        // the arms carry it (in texels of the targets).
        double onArms = 0.0, offArms = 0.0, farOnArms = 0.0;
        int armPixels = 0, otherPixels = 0;
        for (int dy = -12; dy <= 12; ++dy) {
            for (int dx = -12; dx <= 12; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const bool arm = c.diagonal ? std::abs(dx) == std::abs(dy) : dx == 0 || dy == 0;
                const double v = out.at(32 + dx, 18 + dy)[0];
                (arm ? onArms : offArms) += v;
                ++(arm ? armPixels : otherPixels);
                if (arm && std::max(std::abs(dx), std::abs(dy)) >= 8)
                    farOnArms += v;
            }
        }
        EXPECT_GT(onArms / armPixels, 10.0 * offArms / otherPixels);
        EXPECT_GT(farOnArms, 0.05);
    }
}

TEST_F(PostTest, RadialBlurSmearsLightAwayFromItsOrigin)
{
    RefPtr<Program> program = loadDataProgram("post/radial_blur");
    ASSERT_TRUE(program);
    Targets targets;
    RefPtr<RadialBlurEngine> radial = new RadialBlurEngine(program);
    ASSERT_TRUE(radial->initiate(targets.dest, targets.temp));
    radial->setColor({0, 0, 0, 1});
    // A spot at texel (46..47, 17..18) of the targets, right of the middle.
    downsampleFrom(*radial, floatTexture(sceneWithSpot(92, 34, 4)));
    const MultiPassEngine::SamplerSets sets = pingPongSets(program, *targets.temp, *targets.dest);

    auto rowMean = [](const Image& image, int x0, int x1) {
        double sum = 0.0;
        for (int x = x0; x <= x1; ++x)
            sum += image.at(x, 17)[0] + image.at(x, 18)[0];
        return sum / (2.0 * (x1 - x0 + 1));
    };
    struct Case
    {
        float originX;
        bool litRight; // the light goes right of the spot, else left
    };
    const Case cases[] = {{0.5f, true}, {1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.originX);
        radial->setOrigin(c.originX, 0.5f);
        radial->apply(m_device, sets, 1);
        const Image out = readTarget(*targets.dest);
        const double right = rowMean(out, 50, 56);
        const double left = rowMean(out, 36, 42);
        const double lit = c.litRight ? right : left;
        const double dark = c.litRight ? left : right;
        EXPECT_GT(lit, 0.01);
        EXPECT_LT(dark, lit / 20.0);
        // Nothing off the line through the origin and the spot.
        for (int y = 24; y < 36; ++y)
            for (int x = 36; x < 58; ++x)
                ASSERT_LT(out.at(x, y)[0], 1e-6f) << x << ", " << y;
    }
}

TEST_F(PostTest, MotionBlurCopiesAStillFrameAndSmearsAlongTheCameraMotion)
{
    RefPtr<Program> program = loadDataProgram("post/motion_blur");
    ASSERT_TRUE(program);
    Targets targets;
    RefPtr<MotionBlurEngine> motion = new MotionBlurEngine(program);
    ASSERT_TRUE(motion->initiate(targets.dest, targets.temp));
    // A vertical bright line two pixels wide: column 32 of the targets.
    Image scene(128, 72, {0, 0, 0, 0});
    for (int y = 0; y < 72; ++y)
        scene.at(64, y) = scene.at(65, y) = {1, 1, 1, 1};
    SampleSetBuilder builder;
    builder.setProgram(program);
    builder.newSamplerSet();
    ASSERT_TRUE(builder.mapSampler("color_buffer", floatTexture(scene)));
    ASSERT_TRUE(builder.mapSampler("depth_buffer", depthTexture(128, 72, std::vector<float>(128 * 72, 0.5f))));
    const MultiPassEngine::SamplerSets sets = {builder.getSamplerSet()};

    motion->apply(m_device, sets, 1);
    Image out = readTarget(*targets.dest);
    EXPECT_NEAR(out.at(32, 10)[0], 1.0f, 1e-5f);
    EXPECT_LT(out.at(31, 10)[0], 1e-6f);
    EXPECT_LT(out.at(33, 10)[0], 1e-6f);

    // The camera moved: last frame everything sat a twentieth of the screen further right.
    motion->setMatrices(Mat4::translation({0.1f, 0.0f, 0.0f}), Mat4::identity());
    motion->apply(m_device, sets, 1);
    out = readTarget(*targets.dest);
    EXPECT_GT(out.at(31, 10)[0], 0.1f);
    EXPECT_GT(out.at(33, 10)[0], 0.1f);
    EXPECT_LT(out.at(32, 10)[0], 0.9f);
    EXPECT_NEAR(out.sum(), 36.0, 0.5);
}
