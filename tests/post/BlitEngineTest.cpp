// The composite and its chain on the start-up's targets: which effects run and which
// variant draws for each set of switches, what the composite does to the scene colour,
// depth of field, the drawable's size, and the settings it refuses.
#include "BlitFixture.h"

#include "support/PointsScene.h"

#include "io/FramebufferLibrary.h"
#include "io/ProgramLibrary.h"
#include "io/TextureLibrary.h"
#include "math/Perlin.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

namespace {

constexpr Rgba kMarker = {1, 0, 1, 1};

bool isMarker(const Rgba& c)
{
    return c[0] > 0.99f && c[1] < 0.01f && c[2] > 0.99f;
}

} // namespace

TEST_F(BlitTest, SwitchesChooseTheEffectsThatRunAndTheVariant)
{
    fillScene(Image(W, H, {0.5f, 0.5f, 0.5f, 1}));
    fillDepth(std::vector<float>(W * H, 1.0f));
    RefPtr<BlitEngine> blit = initiatedEngine();
    // Pass counts that tell the engines apart by their draws, each blur's downsample of the
    // scene included: depth-of-field blur 3 (one round at a quarter of the size: 3 draws), glow
    // 1 (3), light streaks 5 (run as 6: 13), radial blur 2 (5).
    const int passes[CompositeRecord::EFFECT_COUNT] = {3, 1, 5, 1, 1, 1, 2};
    for (int e = 0; e < CompositeRecord::EFFECT_COUNT; ++e)
        ASSERT_TRUE(blit->setPassCount(e, passes[e]));

    struct Case
    {
        const char* switches; // effects 0..6
        int variant;
        uint32_t draws;       // the composite's one included
        const char* written;  // targets the effects wrote: d(of), b(lur), s(sao)
    };
    const Case cases[] = {
        {"0000000", 0, 1, ""},      {"1000000", 0, 1, ""},       {"0001000", 1, 2, "s"},
        {"0100000", 2, 4, "b"},     {"0010000", 2, 14, "b"},     {"0000001", 2, 6, "b"},
        {"0100001", 2, 4, "b"},     {"0010001", 2, 14, "b"},     {"0110000", 2, 4, "b"},
        {"0101000", 3, 5, "bs"},    {"0000100", 4, 4, "d"},      {"0000110", 4, 2, "d"},
        {"0000010", 0, 1, ""},      {"0001100", 5, 5, "ds"},     {"0000101", 6, 9, "db"},
        {"0011100", 7, 1 + 3 + 13 + 1, "dbs"},                   {"1111111", 7, 1 + 1 + 3 + 1, "dbs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        for (int e = 0; e < CompositeRecord::EFFECT_COUNT; ++e)
            blit->setEffect(e, c.switches[e] == '1');
        EXPECT_EQ(blit->getBlitProgramIndex(), c.variant);
        for (const char* target : {"dof", "blur", "ssao_buffer"})
            clearTarget(target, kMarker);
        m_device->resetDevice();
        blit->apply(m_device, W, H);
        EXPECT_EQ(m_device->getFrameCounters().issued[CALL_DRAW], c.draws);
        EXPECT_EQ(m_device->getProgram(), ProgramLibrary::instance().find(BlitEngine::getVariantName(c.variant)));
        const std::string written = c.written;
        EXPECT_EQ(isMarker(readTarget(*FramebufferLibrary::instance().find("dof")).at(5, 5)),
                  written.find('d') == std::string::npos);
        EXPECT_EQ(isMarker(readTarget(*FramebufferLibrary::instance().find("blur")).at(5, 5)),
                  written.find('b') == std::string::npos);
        EXPECT_EQ(isMarker(readTarget(*FramebufferLibrary::instance().find("ssao_buffer")).at(5, 5)),
                  written.find('s') == std::string::npos);
    }
}

TEST_F(BlitTest, NeutralCompositeReturnsTheSceneColour)
{
    Image scene(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.at(x, y) = {x / float(W - 1), y / float(H - 1), float((x * 7 + y * 3) % 11) / 10.0f, 1};
    const Image held = fillScene(scene);
    RefPtr<BlitEngine> blit = initiatedEngine();

    struct Case
    {
        float lutFade;
        float gamma;
        float gain;
    };
    // Through the identity table or past it; gamma and gain are the only changes.
    const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {0.5f, 1, 1}, {0, 2, 1}, {1, 1, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lut " << c.lutFade << " gamma " << c.gamma << " gain " << c.gain);
        blit->setLutFade(c.lutFade);
        blit->setGammaParams(c.gamma, c.gain);
        blit->setNoiseTime(12.5f);
        blit->apply(m_device, W, H);
        const Image out = readWindow(W, H);
        float worst = 0.0f;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int k = 0; k < 3; ++k) {
                    const float want = std::pow(held.at(x, y)[k], 1.0f / c.gamma) * c.gain;
                    worst = std::max(worst, std::abs(out.at(x, y)[k] - want));
                }
        EXPECT_LT(worst, 2.5f / 255.0f);
    }
}

TEST_F(BlitTest, CompositeCoversTheDrawableItIsGiven)
{
    const Rgba colour = {0.2f, 0.6f, 0.4f, 1};
    fillScene(Image(W, H, colour));
    RefPtr<BlitEngine> blit = initiatedEngine();
    // A high-density or full-screen drawable need not match the targets' size.
    const int sizes[][2] = {{64, 64}, {32, 18}, {64, 36}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        m_device->setBackbuffer(64, 64);
        m_device->setViewport(0, 0, 64, 64);
        m_device->setClearColor(kMarker[0], kMarker[1], kMarker[2], 1);
        m_device->clear(CLEAR_COLOR);
        blit->apply(m_device, size[0], size[1]);
        const Image out = readWindow(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = x < size[0] && y < size[1];
                ASSERT_EQ(isMarker(out.at(x, y)), !inside) << x << ", " << y;
                if (inside) {
                    ASSERT_NEAR(out.at(x, y)[1], colour[1], 2.0f / 255.0f) << x << ", " << y;
                }
            }
    }
}

TEST_F(BlitTest, DepthOfFieldMixesTowardsTheBlurredFrameWithDistance)
{
    // Columns alternate black and white; the blur makes them an even grey.
    Image scene(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.at(x, y) = x % 2 ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1};
    fillScene(scene);
    // Three bands of rows: in focus at 10, half way to full blur at 21, far away at 200.
    std::vector<float> depth(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            depth[y * W + x] = depthValue(y < 12 ? 10.0f : y < 24 ? 21.0f : 200.0f);
    fillDepth(depth);

    RefPtr<BlitEngine> blit = initiatedEngine();
    CompositeRecord settings;
    settings.effects[CompositeRecord::EFFECT_DOF] = 1;
    // The fourth value is stale on purpose: it is recomputed as full - sharp = 18.
    settings.dofParams = {10.0f, 2.0f, 20.0f, 1000.0f};
    std::istringstream in(recordBytes(settings));
    ASSERT_TRUE(blit->readFromStream(in, "dof.dat"));
    blit->setCameraRange(1.0f, 1024.0f);
    blit->apply(m_device, W, H);
    const Image out = readWindow(W, H);
    // Contrast between neighbouring columns: 1 sharp, 0 fully blurred.
    const struct
    {
        int row;
        float contrast;
    } bands[] = {{6, 1.0f}, {18, 0.5f}, {30, 0.0f}};
    for (const auto& band : bands) {
        SCOPED_TRACE(band.row);
        // Away from the edges, where the blur meets the clamped border.
        for (int x = 24; x < 40; x += 2) {
            EXPECT_NEAR(out.at(x + 1, band.row)[0] - out.at(x, band.row)[0], band.contrast, 0.03f) << x;
            EXPECT_NEAR(out.at(x + 1, band.row)[0] + out.at(x, band.row)[0], 1.0f, 0.03f) << x;
        }
    }
}

TEST_F(BlitTest, SettingsRecordsThatCannotRunAreRefused)
{
    RefPtr<BlitEngine> blit = initiatedEngine();
    blit->setLutFade(0.25f);
    const CompositeRecord good;
    auto withPasses = [](int effect, int32_t passes) {
        CompositeRecord r;
        r.passes[effect] = passes;
        return recordBytes(r);
    };
    const std::string whole = recordBytes(good);
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in the pass counts", whole.substr(0, 80)},
        {"one byte short", whole.substr(0, CompositeRecord::BYTES - 1)},
        {"no blur passes", withPasses(CompositeRecord::EFFECT_BLUR, 0)},
        {"negative glow passes", withPasses(CompositeRecord::EFFECT_GLOW, -3)},
        {"nine radial passes", withPasses(CompositeRecord::EFFECT_RADIAL_BLUR, 9)},
        {"endless streaks", withPasses(CompositeRecord::EFFECT_LIGHT_STREAKS, INT32_MAX)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::istringstream in(c.bytes);
        EXPECT_FALSE(blit->readFromStream(in, "data/Broken.dat"));
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << log.text();
        EXPECT_NE(lines[0].find("data/Broken.dat"), std::string::npos) << lines[0];
        EXPECT_EQ(blit->getSettings().lutFade, 0.25f);
        EXPECT_EQ(blit->getPassCount(CompositeRecord::EFFECT_BLUR), 4);
    }

    // Pass counts set by the parts obey the same range.
    for (int passes : {0, -1, 9}) {
        LogCapture log;
        EXPECT_FALSE(blit->setPassCount(CompositeRecord::EFFECT_GLOW, passes));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(blit->getPassCount(CompositeRecord::EFFECT_GLOW), 1);
    EXPECT_TRUE(blit->setPassCount(CompositeRecord::EFFECT_GLOW, 8));
    EXPECT_EQ(blit->getPassCount(CompositeRecord::EFFECT_GLOW), 8);
}

TEST_F(BlitTest, SettingsReachTheEnginesAndSwitchBytesCountWhenNotZero)
{
    RefPtr<BlitEngine> blit = initiatedEngine();
    CompositeRecord written;
    written.lutFade = 0.75f;
    written.effects = {0, 2, 0, 255, 1, 0, 0};
    written.passes = {1, 2, 3, 4, 5, 6, 7};
    written.glowColor = {0.1f, 0.2f, 0.3f, 0.4f};
    written.streaksWeightsB = {0.5f, 0.25f, 0.125f, 0.0625f};
    written.ssaoDepthScale = 3.5f;
    written.radialOrigin = {0.25f, 0.8f};
    written.radialParam2 = 0.5f;
    std::istringstream in(recordBytes(written) + "next record");
    ASSERT_TRUE(blit->readFromStream(in, "data/Good.dat"));
    // The stream stops right after the record.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "next record");

    const bool on[] = {false, true, false, true, true, false, false};
    for (int e = 0; e < CompositeRecord::EFFECT_COUNT; ++e)
        EXPECT_EQ(blit->getEffect(e), on[e]) << e;
    EXPECT_EQ(blit->getBlitProgramIndex(), 7);

    // Written back from the engines' own copies: everything but the switches, which now read 0 or 1.
    std::ostringstream out;
    ASSERT_TRUE(blit->writeToStream(out));
    CompositeRecord expected = written;
    expected.effects = {0, 1, 0, 1, 1, 0, 0};
    EXPECT_EQ(out.str(), recordBytes(expected));

    // What the parts change reaches the engines too.
    blit->setGlowColor({0.75f, 0.75f, 0.75f, 1.3333334f});
    blit->setRadialBlurOrigin(0.1f, 0.9f);
    out.str("");
    ASSERT_TRUE(blit->writeToStream(out));
    expected.glowColor = {0.75f, 0.75f, 0.75f, 1.3333334f};
    expected.radialOrigin = {0.1f, 0.9f};
    EXPECT_EQ(out.str(), recordBytes(expected));
}

TEST_F(BlitTest, MissingProgramsTargetsAndTexturesFailTheStartWithTheirName)
{
    struct Case
    {
        const char* name;
        void (*remove)();
    };
    const Case cases[] = {
        {"post/blit_dof_glow", [] { ProgramLibrary::instance().remove("post/blit_dof_glow"); }},
        {"ssao/ssao4", [] { ProgramLibrary::instance().remove("ssao/ssao4"); }},
        {"blur_temp", [] { FramebufferLibrary::instance().remove("blur_temp"); }},
        {"ssao_buffer", [] { FramebufferLibrary::instance().remove("ssao_buffer"); }},
        {"noise.png", [] { TextureLibrary::instance().remove("noise.png"); }},
        {"color_map5.png", [] { TextureLibrary::instance().remove("color_map5.png"); }},
        {"dof_color", [] { TextureLibrary::instance().remove("dof_color"); }},
        // A glow variant that reads no glow.
        {"glow_buffer", [] {
             ProgramLibrary::instance().remove("post/blit_glow");
             ProgramLibrary::instance().add("post/blit_glow", ProgramLibrary::instance().find("post/blit"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.remove();
        LogCapture log;
        RefPtr<BlitEngine> blit = new BlitEngine();
        EXPECT_FALSE(blit->initiate());
        EXPECT_TRUE(log.contains(c.name)) << log.text();
    }
}

TEST_F(BlitTest, EnginesAndCompositesShareOneQuadThatGoesWithTheLast)
{
    fillScene(Image(W, H, {0.2f, 0.6f, 0.4f, 1}));
    EXPECT_FALSE(MultiPassEngine::quadExists());
    RefPtr<BlitEngine> first = initiatedEngine();
    RefPtr<BlitEngine> second = initiatedEngine();
    EXPECT_TRUE(MultiPassEngine::quadExists());
    first = nullptr;
    EXPECT_TRUE(MultiPassEngine::quadExists());
    second = nullptr;
    EXPECT_FALSE(MultiPassEngine::quadExists());

    // Made again for a new engine; the show's end drops the shared pointer while the
    // parts still hold theirs, and they keep drawing.
    RefPtr<BlitEngine> third = initiatedEngine();
    EXPECT_TRUE(MultiPassEngine::quadExists());
    MultiPassEngine::releaseQuad();
    EXPECT_FALSE(MultiPassEngine::quadExists());
    // The glow adds (0.6 - 0.5) x 0.5 to green: both the engine and the composite drew.
    third->setEffect(CompositeRecord::EFFECT_GLOW, true);
    third->apply(m_device, W, H);
    EXPECT_NEAR(readWindow(W, H).at(10, 10)[1], 0.65f, 0.01f);
}

// A part's hand-over: its forward scene renders into the start-up's "backbuffer" target and
// the composite shows that picture in the window.
TEST_F(BlitTest, AForwardSceneHandsItsPictureToTheComposite)
{
    RefPtr<Framebuffer> scene = FramebufferLibrary::instance().find("backbuffer");
    ASSERT_TRUE(scene);
    RefPtr<PointsScene> part = new PointsScene(scene, PointsScene::pointProgram());
    ASSERT_TRUE(part->initiate());
    part->m_points->m_particles[0] = Particle{Vec3(0, 0, -5), Vec3(), Vec3(1, 0, 0), Vec3(0, 0, 1)};
    part->m_points->m_particles[1] = Particle{Vec3(3, 0, 5), Vec3(), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    ASSERT_TRUE(part->m_points->upload());
    RefPtr<BlitEngine> blit = initiatedEngine();

    part->onUpdate(1.0f);
    part->onDraw(m_device, 1.0f);
    blit->apply(m_device, W, H);
    const Image out = readWindow(W, H);
    int red = 0, other = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgba& p = out.at(x, y);
            const bool isRed = p[0] > 0.9f && p[1] < 0.1f && p[2] < 0.1f;
            red += isRed;
            other += !isRed && (p[0] + p[1] + p[2]) > 0.05f;
            if (isRed) {
                EXPECT_LE(std::abs(x - W / 2), 5) << "the point ahead lands in the middle";
            }
        }
    EXPECT_EQ(red, 64) << "one 8x8 point";
    EXPECT_EQ(other, 0) << "nothing else: the point behind the camera is not drawn";
    part->terminate();
}

TEST_F(BlitTest, CompositeUniformsCarryTheFrameSettings)
{
    RefPtr<BlitEngine> blit = initiatedEngine();
    CompositeRecord settings;
    settings.noiseSpeed = 0.5f;
    settings.noiseAmount = 0.3f;
    settings.distortParams = {4.0f, 0.5f, 0.01f};
    settings.effects[CompositeRecord::EFFECT_DOF] = 1;
    settings.dofParams = {12.0f, 3.0f, 9.0f, -7.0f};
    std::istringstream in(recordBytes(settings));
    ASSERT_TRUE(blit->readFromStream(in, "uniforms.dat"));
    blit->setNoiseTime(10.0f);
    blit->setCameraRange(2.0f, 500.0f);
    blit->apply(m_device, W, H);

    const Program& program = *ProgramLibrary::instance().find("post/blit_dof");
    const Perlin& noise = Perlin::instance();
    using Values = std::vector<float>;
    EXPECT_EQ(uniformValues(program, "noiseParams", 3), (Values{noise.noise1(5.0f), noise.noise1(5.1f), 0.3f}));
    // The grain picture's texel, whatever the window's size.
    EXPECT_EQ(uniformValues(program, "invViewport", 2), (Values{1.0f / 256.0f, 1.0f / 256.0f}));
    EXPECT_EQ(uniformValues(program, "distortParams", 3), (Values{4.0f, 0.5f, 0.01f}));
    EXPECT_EQ(uniformValues(program, "CameraRange", 4), (Values{2.0f, 500.0f, 498.0f, -1000.0f}));
    EXPECT_EQ(uniformValues(program, "DOFParams", 4), (Values{12.0f, 3.0f, 9.0f, 6.0f}));
}

// The occlusion arrives at half width with the depth it was found at; scaling it up must keep
// each surface's own occlusion at an edge and blend smoothly along a slanted one.
TEST_F(BlitTest, OcclusionIsScaledUpByDepth)
{
    constexpr int SW = W / 2;
    fillScene(Image(W, H, {0.5f, 0.5f, 0.5f, 1}));
    RefPtr<BlitEngine> blit = initiatedEngine();
    blit->setEffect(CompositeRecord::EFFECT_SSAO, true);
    ASSERT_EQ(FramebufferLibrary::instance().find("ssao_buffer")->getWidth(), SW);

    struct Case
    {
        const char* name;
        float (*distance)(float u); // view distance across the screen, u in 0..1
        float (*occlusion)(int texel);
        int x;
        float visibility; // what the composite must apply at pixel x
    };
    const Case cases[] = {
        // Near wall left, far sea right; the left is fully occluded. Plain bilinear weights
        // would give 0.25 and 0.75 at the two pixels beside the edge.
        {"edge, near side", [](float u) { return u < 0.5f ? 5.0f : 50.0f; }, [](int t) { return t < SW / 2 ? 0.0f : 1.0f; },
         W / 2 - 1, 0.0f},
        {"edge, far side", [](float u) { return u < 0.5f ? 5.0f : 50.0f; }, [](int t) { return t < SW / 2 ? 0.0f : 1.0f; },
         W / 2, 1.0f},
        // A slanted plane (reciprocal depth affine on the screen) with a steep occlusion
        // ramp: both texels count, a quarter and three quarters.
        {"slanted plane", [](float u) { return 1.0f / (0.125f - 0.1f * u); },
         [](int t) { return std::clamp((t - 8) / 4.0f, 0.0f, 1.0f); }, 20, 0.25f * 0.25f + 0.75f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> depth(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                depth[size_t(y) * W + x] = depthValue(c.distance((x + 0.5f) / W));
        fillDepth(depth);
        // Visibility in red, the distance over the far plane in green and blue (16 bits).
        std::vector<uint8_t> texels(size_t(SW) * H * 4);
        for (int y = 0; y < H; ++y)
            for (int t = 0; t < SW; ++t) {
                const double scaled = c.distance((t + 0.5f) / SW) / 1024.0 * 255.0;
                uint8_t* p = &texels[(size_t(y) * SW + t) * 4];
                p[0] = uint8_t(std::lround(c.occlusion(t) * 255.0f));
                p[1] = uint8_t(std::floor(scaled));
                p[2] = uint8_t(std::lround((scaled - std::floor(scaled)) * 255.0));
                p[3] = 255;
            }
        Texture2D& ssao = static_cast<Texture2D&>(*TextureLibrary::instance().find("ssao_buffer"));
        ssao.bind();
        ssao.uploadData(texels.data());
        ssao.unbind();
        blit->composite(m_device, W, H);
        const Image out = readWindow(W, H);
        for (int y : {4, H / 2, H - 5})
            EXPECT_NEAR(out.at(c.x, y)[0], 0.5f * c.visibility, 3.0f / 255.0f) << "row " << y;
    }
}
