// What the post-processing costs on this machine's GPU (llvmpipe on the build machines):
// each effect with its pass counts, each composite variant alone, and the chains the
// parts' settings switch on, at 640 x 360 and 1280 x 720 over a synthetic frame. The GPU
// is finished after every iteration, so a figure is the work done, not its submission.
// Counters: passes run, and texture fetches per window pixel from the shaders' loops.
// The machine is shared: run with --benchmark_repetitions=5 and read the "_min" rows.
//
// KV_POST_PICTURES=<directory> also writes the frame, each effect's target and each
// composite variant at 1280 x 720 as PNG pictures.
#include "support/BenchGL.h"
#include "support/SyntheticFrame.h"

#include "formats/RecordIO.h"
#include "post/BlitEngine.h"

#include "io/FramebufferLibrary.h"
#include "formats/PNGWriter.h"
#include "io/ProgramLibrary.h"
#include "io/ResourceLibraries.h"
#include "io/ShaderLoader.h"
#include "io/TextureLibrary.h"
#include "math/Perlin.h"
#include "rend/Texture2D.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[2][2] = {{640, 360}, {1280, 720}};

constexpr const char* kPrograms[] = {
    "post/blur",        "post/glow",          "post/lightstreaks",  "post/motion_blur",
    "post/radial_blur", "post/downsample",    "post/upscale",       "ssao/ssao4",
    "post/blit",        "post/blit_ssao",     "post/blit_glow",     "post/blit_glow_ssao",
    "post/blit_dof",    "post/blit_dof_ssao", "post/blit_dof_glow", "post/blit_dof_glow_ssao",
};

constexpr const char* kParts[] = {"Space", "WaterIsland", "Awakening", "ChargeAndBlast", "Vondrel"};

// Texture fetches per pixel of the target each draw writes, as the shaders' loops make them.
// Blur and glow: nine taps on the first draw (from the full-size scene), five on the others.
constexpr int kGaussFirst = 9;
constexpr int kGauss = 5;
constexpr int kStreakDraw = 7;  // centre and three pairs
constexpr int kRadialDraw = 16; // samples towards the origin
constexpr int kMotion = 9;      // depth and eight colour samples
constexpr int kSSAO = 17;       // depth and eight pairs
// Composite: distortion, colour, two grading slices, grain; depth and blurred frame for
// depth of field; four occlusion texels (and the depth, unless depth of field reads it);
// one for glow.
int compositeFetches(int variant)
{
    const bool ssao = variant & 1, glow = variant & 2, dof = variant & 4;
    return 5 + (ssao ? 4 : 0) + ((ssao || dof) ? 1 : 0) + (glow ? 1 : 0) + (dof ? 1 : 0);
}

// The effect runs and their fetches per window pixel (the ping-pong targets are half size).
struct EffectCost
{
    int passes;
    double fetches;
};
EffectCost effectCost(int effect, int passes)
{
    constexpr double half = 0.25;
    switch (effect) {
    case CompositeRecord::EFFECT_BLUR:
    case CompositeRecord::EFFECT_GLOW:
        return {passes, half * (kGaussFirst + kGauss + 2.0 * kGauss * (passes - 1))};
    case CompositeRecord::EFFECT_LIGHT_STREAKS: {
        const int run = passes + passes % 2;
        return {run, half * 2.0 * kStreakDraw * run};
    }
    case CompositeRecord::EFFECT_RADIAL_BLUR:
        return {passes, half * 2.0 * kRadialDraw * passes};
    case CompositeRecord::EFFECT_MOTION_BLUR:
        return {1, half * kMotion};
    case CompositeRecord::EFFECT_SSAO:
        return {1, 0.5 * kSSAO}; // half width
    default:
        return {0, 0.0};
    }
}

// Settings close to the parts' files, with the radial blur aimed at the far right light.
CompositeRecord benchSettings()
{
    CompositeRecord r;
    r.passes = {2, 2, 2, 1, 1, 1, 2};
    r.glowColor = {0.6f, 0.6f, 0.6f, 1.0f};
    r.streaksColor = {0.6f, 0.5f, 0.4f, 2.0f};
    r.radialColor = {0.55f, 0.5f, 0.45f, 1.6f};
    r.radialOrigin = {0.665f, 0.672f};
    r.dofParams = {7.0f, 1.0f, 6.0f, 0.0f};
    r.noiseSpeed = 1.0f;
    return r;
}

class PostRig
{
public:
    bool load()
    {
        Perlin::instance().init();
        m_device = new Device();
        RefPtr<ShaderLoader> loader = new ShaderLoader();
        const std::string shaders = std::string(KV_SOURCE_DIR) + "/data/shaders/";
        loader->setBaseDirectory(shaders);
        for (const char* name : kPrograms) {
            RefPtr<Program> program = Preloader::loadProgram(*loader, shaders + name, name, false);
            if (!program) {
                std::fprintf(stderr, "post_bench: %s does not link\n", name);
                return false;
            }
            m_programs.push_back(program);
        }
        return true;
    }

    // Fresh libraries, render targets, frame and engine for a size; nothing when it is current.
    bool resize(int width, int height)
    {
        if (width == m_width && height == m_height)
            return true;
        m_blit = nullptr;
        ResourceLibraries::terminate();
        ResourceLibraries::initiate();
        m_width = width;
        m_height = height;
        if (!RenderTargets::create(m_device, width, height, width, height))
            return false;
        for (size_t i = 0; i < m_programs.size(); ++i)
            ProgramLibrary::instance().add(kPrograms[i], m_programs[i]);
        if (!addLookUpTextures())
            return false;
        const SyntheticFrame frame = SyntheticFrame::render(width, height);
        upload("backbuffer_color", frame.rgba.data());
        upload("backbuffer_depth", frame.depthStencil.data());
        m_blit = new BlitEngine();
        if (!m_blit->initiate())
            return false;
        return useSettings(benchSettings());
    }

    bool useSettings(const CompositeRecord& record)
    {
        std::stringstream bytes;
        return writeRecord(bytes, record) && m_blit->readFromStream(bytes, "bench settings");
    }

    // Only the listed effects on.
    void switchOnly(std::initializer_list<int> effects)
    {
        for (int e = 0; e < CompositeRecord::EFFECT_COUNT; ++e)
            m_blit->setEffect(e, false);
        for (int e : effects)
            m_blit->setEffect(e, true);
    }

    void release()
    {
        m_blit = nullptr;
        m_programs.clear();
        ResourceLibraries::terminate();
        MultiPassEngine::releaseQuad();
        m_device = nullptr;
        Perlin::destroy();
    }

    RefPtr<Device>& device() { return m_device; }
    BlitEngine& blit() { return *m_blit; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    static void upload(const char* name, const void* pixels)
    {
        Texture2D& texture = static_cast<Texture2D&>(*TextureLibrary::instance().find(name));
        texture.bind();
        texture.uploadData(pixels);
        texture.unbind();
    }

    // Grain and distortion noise, and a grading table that changes nothing.
    static bool addLookUpTextures()
    {
        std::vector<uint8_t> noise(256 * 256 * 4);
        uint32_t state = 12345u;
        for (uint8_t& v : noise) {
            state = state * 1664525u + 1013904223u;
            v = uint8_t(state >> 24);
        }
        std::vector<uint8_t> lut(256 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 256; ++x) {
                uint8_t* p = &lut[(size_t(y) * 256 + x) * 4];
                p[0] = uint8_t((x % 16) * 17);
                p[1] = uint8_t(y * 17);
                p[2] = uint8_t((x / 16) * 17);
                p[3] = 255;
            }
        struct Picture
        {
            const char* name;
            int width, height;
            const std::vector<uint8_t>& pixels;
            int32_t wrap;
        };
        for (const Picture& p :
             {Picture{"noise.png", 256, 256, noise, REPEAT}, Picture{"color_map5.png", 256, 16, lut, CLAMP_TO_EDGE}}) {
            RefPtr<Texture2D> texture = new Texture2D();
            if (!texture->create(p.width, p.height, PF_RGBA8))
                return false;
            texture->bind();
            texture->uploadData(p.pixels.data());
            TextureState state = texture->getTextureState();
            state.minFilter = LINEAR;
            state.wrapS = state.wrapT = p.wrap;
            texture->setTextureState(state);
            texture->unbind();
            TextureLibrary::instance().add(p.name, texture);
        }
        return true;
    }

    RefPtr<Device> m_device;
    std::vector<RefPtr<Program>> m_programs;
    RefPtr<BlitEngine> m_blit;
    int m_width = 0;
    int m_height = 0;
};

PostRig g_rig;

// The machine is shared: with --benchmark_repetitions the fastest run is the figure to read.
double fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

bool useSize(benchmark::State& state, int sizeIndex)
{
    if (!g_rig.resize(kSizes[sizeIndex][0], kSizes[sizeIndex][1])) {
        state.SkipWithError("post set-up failed");
        return false;
    }
    state.SetLabel(std::to_string(g_rig.width()) + "x" + std::to_string(g_rig.height()));
    return true;
}

// One effect with a pass count: args (effect index, passes, size index).
void BM_Effect(benchmark::State& state)
{
    const int effect = int(state.range(0));
    const int passes = int(state.range(1));
    if (!useSize(state, int(state.range(2))))
        return;
    BlitEngine& blit = g_rig.blit();
    if (effect == CompositeRecord::EFFECT_MOTION_BLUR)
        g_rig.switchOnly({CompositeRecord::EFFECT_DOF, CompositeRecord::EFFECT_MOTION_BLUR});
    else if (effect == CompositeRecord::EFFECT_BLUR)
        g_rig.switchOnly({CompositeRecord::EFFECT_DOF});
    else
        g_rig.switchOnly({effect});
    if (effect != CompositeRecord::EFFECT_SSAO && effect != CompositeRecord::EFFECT_MOTION_BLUR)
        blit.setPassCount(effect, passes);
    g_rig.device()->finish();
    for (auto _ : state) {
        blit.runEffects(g_rig.device());
        g_rig.device()->finish();
    }
    const EffectCost cost = effectCost(effect, passes);
    state.counters["passes"] = cost.passes;
    // Seconds per pass (shown with an "m" for milliseconds).
    state.counters["per_pass"] =
        benchmark::Counter(cost.passes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["fetch_per_px"] = cost.fetches;
}
BENCHMARK(BM_Effect)
    ->ArgNames({"effect", "passes", "size"})
    ->ArgsProduct({{CompositeRecord::EFFECT_BLUR, CompositeRecord::EFFECT_GLOW, CompositeRecord::EFFECT_RADIAL_BLUR},
                   {1, 2},
                   {0, 1}})
    ->ArgsProduct({{CompositeRecord::EFFECT_LIGHT_STREAKS}, {2, 4}, {0, 1}})
    ->ArgsProduct({{CompositeRecord::EFFECT_MOTION_BLUR, CompositeRecord::EFFECT_SSAO}, {1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// The composite draw alone, for each variant: args (variant, size index).
void BM_Composite(benchmark::State& state)
{
    const int variant = int(state.range(0));
    if (!useSize(state, int(state.range(1))))
        return;
    BlitEngine& blit = g_rig.blit();
    g_rig.switchOnly({});
    blit.setEffect(CompositeRecord::EFFECT_SSAO, variant & 1);
    blit.setEffect(CompositeRecord::EFFECT_GLOW, variant & 2);
    blit.setEffect(CompositeRecord::EFFECT_DOF, variant & 4);
    blit.runEffects(g_rig.device());
    g_rig.device()->finish();
    for (auto _ : state) {
        blit.composite(g_rig.device(), g_rig.width(), g_rig.height());
        g_rig.device()->finish();
    }
    state.counters["fetch_per_px"] = compositeFetches(variant);
}
BENCHMARK(BM_Composite)
    ->ArgNames({"variant", "size"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// The composite of a frame drawn at a scale (in eighths) and, below full size, its scale-up to
// the window with a filter: args (eighths, filter, size index). What the last steps of a
// frame cost at each scale the controller may choose.
void BM_ScaledComposite(benchmark::State& state)
{
    const float scale = float(state.range(0)) / 8.0f;
    if (!useSize(state, int(state.range(2))))
        return;
    BlitEngine& blit = g_rig.blit();
    blit.getUpscaler()->setFilter(static_cast<UpscaleEngine::Filter>(state.range(1)));
    g_rig.switchOnly({CompositeRecord::EFFECT_GLOW, CompositeRecord::EFFECT_SSAO});
    RenderTargets::setScale(scale);
    blit.runEffects(g_rig.device());
    g_rig.device()->finish();
    for (auto _ : state) {
        blit.composite(g_rig.device(), g_rig.width(), g_rig.height());
        g_rig.device()->finish();
    }
    RenderTargets::setScale(1.0f);
    blit.getUpscaler()->setFilter(UpscaleEngine::FILTER_EDGE);
}
BENCHMARK(BM_ScaledComposite)
    ->ArgNames({"eighths", "filter", "size"})
    ->ArgsProduct({{8}, {0}, {0, 1}})
    ->ArgsProduct({{6, 4}, {UpscaleEngine::FILTER_EDGE, UpscaleEngine::FILTER_BILINEAR}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// A part's whole chain with the settings of its built parameter file: args (part, size index).
void BM_PartChain(benchmark::State& state)
{
    const char* part = kParts[state.range(0)];
    if (!useSize(state, int(state.range(1))))
        return;
    std::ifstream in(std::string(KV_RUN_DIR) + "/data/" + part + ".dat", std::ios::binary);
    if (!in || !g_rig.blit().readFromStream(in, part)) {
        state.SkipWithError("no built parameter file: build the params target");
        return;
    }
    // As the parts run them: the depth-of-field blur with two passes.
    g_rig.blit().setPassCount(CompositeRecord::EFFECT_BLUR, 2);
    std::string label = std::string(part) + " " + std::to_string(g_rig.width()) + "x" + std::to_string(g_rig.height());
    state.SetLabel(label);
    g_rig.device()->finish();
    for (auto _ : state) {
        g_rig.blit().apply(g_rig.device(), g_rig.width(), g_rig.height());
        g_rig.device()->finish();
    }
    state.counters["variant"] = g_rig.blit().getBlitProgramIndex();
    g_rig.useSettings(benchSettings());
}
BENCHMARK(BM_PartChain)
    ->ArgNames({"part", "size"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// Rows top first for the picture files.
bool writePicture(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomFirst)
{
    std::vector<uint8_t> rows(bottomFirst.size());
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomFirst[size_t(height - 1 - y) * stride], stride, &rows[size_t(y) * stride]);
    return writePNGFile(path, width, height, 4, rows.data());
}

bool writePictures(const std::string& directory)
{
    if (!g_rig.resize(1280, 720))
        return false;
    BlitEngine& blit = g_rig.blit();
    RefPtr<Device>& device = g_rig.device();
    const int w = g_rig.width();
    const int h = g_rig.height();
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    struct Shot
    {
        const char* file;
        std::vector<int> effects;
        const char* target;
    };
    const Shot shots[] = {
        {"blur.png", {CompositeRecord::EFFECT_DOF}, "dof"},
        {"glow.png", {CompositeRecord::EFFECT_GLOW}, "blur"},
        {"light_streaks.png", {CompositeRecord::EFFECT_LIGHT_STREAKS}, "blur"},
        {"radial_blur.png", {CompositeRecord::EFFECT_RADIAL_BLUR}, "blur"},
        {"motion_blur.png", {CompositeRecord::EFFECT_DOF, CompositeRecord::EFFECT_MOTION_BLUR}, "dof"},
        {"ssao.png", {CompositeRecord::EFFECT_SSAO}, "ssao_buffer"},
    };
    bool ok = true;
    for (const Shot& shot : shots) {
        g_rig.switchOnly({});
        for (int e : shot.effects)
            blit.setEffect(e, true);
        blit.runEffects(device);
        const RefPtr<Framebuffer>& target = FramebufferLibrary::instance().find(shot.target);
        const int tw = target->getWidth();
        const int th = target->getHeight();
        std::vector<uint8_t> small(size_t(tw) * th * 4);
        device->readFramebuffer(target, 0, 0, tw, th, small.data());
        ok = writePicture(directory + "/" + shot.file, tw, th, small) && ok;
    }
    for (int variant = 0; variant < BlitEngine::VARIANT_COUNT; ++variant) {
        g_rig.switchOnly({});
        blit.setEffect(CompositeRecord::EFFECT_SSAO, variant & 1);
        blit.setEffect(CompositeRecord::EFFECT_GLOW, variant & 2);
        blit.setEffect(CompositeRecord::EFFECT_DOF, variant & 4);
        blit.apply(device, w, h);
        device->readBackbuffer(0, 0, w, h, pixels.data());
        ok = writePicture(directory + "/composite_" + std::to_string(variant) + ".png", w, h, pixels) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return runWithGLContext(
        argc, argv, "post_bench", 1280, 720,
        [] {
            if (!g_rig.load())
                return false;
            const char* pictures = std::getenv("KV_POST_PICTURES");
            return !pictures || writePictures(pictures);
        },
        [] { g_rig.release(); });
}
