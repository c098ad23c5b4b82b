// Ambient occlusion on synthetic depth buffers: a crease darkens, flat surfaces at any
// slant and a ridge stay lit.
#include "PostFixture.h"

#include "post/SSAOEngine.h"

#include "rend/SampleSetBuilder.h"

#include <cmath>
#include <functional>

// Each case turns a surface into a depth texture, runs the engine over it and reads the first
// channel of the target, where 1 is fully lit and lower is darker. The depth texture stays 64 wide
// in both rounds; only the target shrinks to 32.
TEST_F(PostTest, AmbientOcclusionDarkensACreaseAndLeavesPlanesAlone)
{
    constexpr int W = 64;
    constexpr int H = 36;
    RefPtr<Program> program = loadDataProgram("ssao/ssao4");
    ASSERT_TRUE(program);
    // The show runs the pass at half width; its pixels must still find the planes flat.
    for (const int TW : {W, W / 2}) {
        SCOPED_TRACE(TW);
        RefPtr<Framebuffer> target = floatTarget(TW, H);
        RefPtr<SSAOEngine> ssao = new SSAOEngine(program);
        ASSERT_TRUE(ssao->initiate(target, target));
        CompositeRecord settings;
        settings.ssaoRadius = 1.0f;
        ssao->readSettings(settings);
        ssao->setCameraRange(1.0f, 1024.0f);

        // Surfaces as the reciprocal of their distance over the screen (u, v in 0..1): planes
        // are affine there.
        struct Case
        {
            const char* name;
            // Gives 1 / distance. The crease is smallest at u = 0.5, so its middle lies farthest
            // away: distance 12 there, about 8.1 at the sides. The ridge is the reverse, 8 in the
            // middle and about 11.8 at the sides.
            std::function<float(float, float)> inverseZ;
            // True when the fold must darken; false demands that the whole target stays lit.
            bool crease;
        };
        const Case cases[] = {
            {"facing plane", [](float, float) { return 1.0f / 10.0f; }, false},
            {"slanted plane", [](float u, float v) { return 1.0f / 8.0f - 0.05f * u + 0.02f * v; }, false},
            {"crease", [](float u, float) { return 1.0f / 12.0f + 0.08f * std::abs(u - 0.5f); }, true},
            {"ridge", [](float u, float) { return 1.0f / 8.0f - 0.08f * std::abs(u - 0.5f); }, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<float> depth(W * H);
            // Sampling at pixel centres puts columns 31 and 32 at u = 0.492 and 0.508, evenly on
            // both sides of the fold.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    depth[y * W + x] = depthValue(1.0f / c.inverseZ((x + 0.5f) / W, (y + 0.5f) / H));
            SampleSetBuilder builder;
            builder.setProgram(program);
            builder.newSamplerSet();
            ASSERT_TRUE(builder.mapSampler("depth_buffer", depthTexture(W, H, depth)));
            ssao->apply(m_device, {builder.getSamplerSet()}, 1);
            const Image out = readTarget(*target);
            float darkest = 1.0f;
            float darkestAway = 1.0f;
            // Columns of the target by their place on the screen.
            const auto column = [TW](int x) { return x * TW / W; };
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < TW; ++x) {
                    const float v = out.at(x, y)[0];
                    darkest = std::min(darkest, v);
                    // Source columns 20 to 43 surround the fold and may darken. At half width that
                    // band is columns 10 to 21.
                    if (x < column(20) || x >= column(44))
                        darkestAway = std::min(darkestAway, v);
                }
            }
            // Holds for the crease too, so its darkening has to stay near the fold.
            EXPECT_GT(darkestAway, 0.98f);
            if (c.crease) {
                for (int y = 4; y < H - 4; ++y)
                    EXPECT_LT(out.at(column(31), y)[0], 0.75f) << "row " << y;
            } else {
                // Unlike the check above, this one includes the middle band and the border pixels.
                EXPECT_GT(darkest, 0.98f);
            }
        }
        using Values = std::vector<float>;
        // The values follow from the camera range: near 1, far 1024, far - near = 1023 and -(near
        // * far) = -1024.
        EXPECT_EQ(uniformValues(*program, "CameraRange", 4), (Values{1.0f, 1024.0f, 1023.0f, -1024.0f}));
        // The sizes follow the target and not the depth texture, so the second round expects 1/32
        // across.
        EXPECT_EQ(uniformValues(*program, "TexelSize", 2), (Values{1.0f / TW, 1.0f / H}));
        EXPECT_EQ(uniformValues(*program, "InvViewport", 2), (Values{1.0f / TW, 1.0f / H}));
        EXPECT_EQ(uniformValues(*program, "ScreenSize", 2), (Values{float(TW), float(H)}));
    }
}
