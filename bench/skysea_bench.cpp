// The sky dome and the sea as the parts draw them: each draw at 640x360 and 1280x720, timed to
// the GPU's finish (llvmpipe: the rasterisation is the cost; the sea draws the sectors of its
// grid in view, as the parts do), the sea's radial mesh build, and
// the per-frame work of the two models on the processor.
#include "support/BenchGL.h"
#include "support/SkySeaScene.h"

#include "effects/SeaModel.h"
#include "effects/WaterMesh.h"
#include "rend/Framebuffer.h"
#include "rend/Texture2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<SkySeaScene> g_scene;

// The machine is shared: with --benchmark_repetitions the fastest run is the figure to read.
double fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

struct Target
{
    RefPtr<Framebuffer> framebuffer;
    int width = 0, height = 0;
};

Target makeTarget(int width, int height)
{
    RefPtr<Texture2D> colour = new Texture2D();
    RefPtr<Texture2D> depth = new Texture2D();
    if (!colour->create(width, height, PF_RGBA8) || !depth->create(width, height, PF_DEPTH24_STENCIL8))
        return {};
    Target t{new Framebuffer(), width, height};
    t.framebuffer->addAttachment(ATTACHMENT_COLOR0, colour);
    t.framebuffer->addAttachment(ATTACHMENT_DEPTH_STENCIL, depth);
    t.framebuffer->setSize(width, height);
    if (!t.framebuffer->create())
        return {};
    return t;
}

// Low over the waves looking along the afternoon sun: half sky, half sea.
SkySeaScene::View view()
{
    SkySeaScene::View v;
    v.eye = Vec3(0.0f, 3.0f, 0.0f);
    v.target = Vec3(60.0f, 5.0f, 80.0f);
    return v;
}

enum What
{
    SKY = 1,
    SEA = 2
};

void drawFrames(benchmark::State& state, int what)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    Target target = makeTarget(width, height);
    if (!target.framebuffer) {
        state.SkipWithError("the draw target could not be created");
        return;
    }
    RefPtr<Device> device = new Device();
    const SkySeaScene::View v = view();
    const float aspect = float(width) / float(height);
    float time = 0.0f;
    for (auto _ : state) {
        device->resetDevice();
        device->setFramebuffer(target.framebuffer);
        device->setViewport(0, 0, width, height);
        const float black[4] = {0, 0, 0, 1};
        device->clearColorBuffer(0, black);
        device->clearDepthStencilBuffer(1.0f);
        g_scene->update(16.0f, time, v);
        if (what & SKY)
            g_scene->drawSky(*device, v, aspect);
        if (what & SEA)
            g_scene->drawSea(*device, v, aspect);
        glFinish();
        time += 1.0f / 60.0f;
    }
    device->resetDevice();
    if (what & SEA) {
        // The pieces in view are the ones drawn.
        const Mat4 mvp = skySeaProjection(v, aspect) * skySeaViewMatrix(v);
        const SeaModel::Bins bins = SeaModel::visibleBins(mvp, SeaModel::bandRadii(1.0f, 1000.0f));
        WaterGrid grid;
        grid.build(1.0f, 1000.0f);
        int triangles = 0;
        for (int b = 0; b < WaterGrid::BIN_COUNT; ++b)
            triangles += bins[size_t(b)] ? grid.binCount[size_t(b)] / 3 : 0;
        state.counters["sea_pieces"] = double(bins.count());
        state.counters["sea_triangles"] = triangles;
    }
    state.counters["pixels"] = double(width) * height;
}

void BM_SkyDraw(benchmark::State& state)
{
    drawFrames(state, SKY);
}
void BM_SeaDraw(benchmark::State& state)
{
    drawFrames(state, SEA);
}
void BM_SkyAndSeaFrame(benchmark::State& state)
{
    drawFrames(state, SKY | SEA);
}
BENCHMARK(BM_SkyDraw)->Args({640, 360})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeaDraw)
    ->Args({160, 90})
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_SkyAndSeaFrame)->Args({640, 360})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

// Built once at start-up: 65,536 points and 391,680 indices, generated and uploaded.
void BM_SeaMeshBuild(benchmark::State& state)
{
    for (auto _ : state) {
        RefPtr<Mesh> mesh = createWaterMesh(1.0f, 1000.0f);
        glFinish();
        benchmark::DoNotOptimize(mesh.get());
    }
}
BENCHMARK(BM_SeaMeshBuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// A part's per-frame model work on the processor: the sun from the clock, and surface points.
void BM_SunFromClock(benchmark::State& state)
{
    RefPtr<AtmosphereModel> sky = new AtmosphereModel();
    float hours = 6.0f;
    for (auto _ : state) {
        sky->setTimeOfDay(hours);
        benchmark::DoNotOptimize(sky->getSunColor());
        hours = hours < 18.0f ? hours + 0.001f : 6.0f;
    }
}
BENCHMARK(BM_SunFromClock);

void BM_SurfacePosition(benchmark::State& state)
{
    RefPtr<WaterModel> sea = new WaterModel();
    sea->setTime(12.5f);
    float x = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sea->surfacePosition(Vec2(x, 3.0f)));
        x = x < 100.0f ? x + 0.1f : 0.0f;
    }
}
BENCHMARK(BM_SurfacePosition);

} // namespace

int main(int argc, char** argv)
{
    return runWithGLContext(
        argc, argv, "skysea_bench", 64, 64,
        [] {
            g_scene = std::make_unique<SkySeaScene>();
            return g_scene->initiate(std::string(KV_RUN_DIR) + "/data/", "WaterIsland");
        },
        [] { g_scene.reset(); });
}
