// The awakening part built from the built data tree: its shadow pass, its processor work per
// frame, a jump's replay and whole frames, at 640x360 and 1280x720, timed to the GPU's finish
// (llvmpipe: rasterisation is processor work too).
#include "support/BenchGL.h"

#include "parts/Awakening.h"

#include "io/FramebufferLibrary.h"
#include "io/ResourceLibraries.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

RefPtr<Device> g_device;
RefPtr<Awakening> g_part;
int g_width = 0;

// The part as the show builds it, for targets of this width (the shadow map follows it).
bool buildPart(int width, int height)
{
    if (g_part && g_width == width)
        return true;
    if (g_part)
        g_part->terminate();
    g_part = nullptr;
    ResourceLibraries::terminate();
    ResourceLibraries::initiate();
    Preloader preloader;
    if (!RenderTargets::create(g_device, width, height, width, height) || !preloader.loadPrograms() ||
        !preloader.loadTextures() || !preloader.loadMeshes())
        return false;
    g_part = new Awakening();
    g_width = width;
    return g_part->initiate();
}

float nextBeat(float beat)
{
    return beat + 0.04f < 528.0f ? beat + 0.04f : 400.0f;
}

void BM_ShadowPass(benchmark::State& state)
{
    if (!buildPart(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the part did not build");
        return;
    }
    const RefPtr<Framebuffer> shadow = FramebufferLibrary::instance().find("shadow");
    float beat = 490.0f;
    g_part->onUpdate(beat);
    for (auto _ : state) {
        g_device->resetDevice();
        g_part->renderShadowPass(g_device, beat, shadow, g_part->getCameras().back());
        glFinish();
    }
    state.counters["map_side"] = shadow->getWidth();
}

void BM_WholeFrame(benchmark::State& state)
{
    if (!buildPart(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the part did not build");
        return;
    }
    float beat = float(state.range(2));
    g_part->onUpdate(beat);
    for (auto _ : state) {
        beat = nextBeat(beat);
        g_device->resetDevice();
        g_part->onUpdate(beat);
        g_part->onDraw(g_device, beat);
        glFinish();
    }
}

// The processor's share of a running frame: camera, sky and sea blocks, scene update, legs,
// light balls, greetings and their uploads.
void BM_Update(benchmark::State& state)
{
    if (!buildPart(640, 360)) {
        state.SkipWithError("the part did not build");
        return;
    }
    float beat = float(state.range(0));
    g_part->onUpdate(beat);
    for (auto _ : state) {
        beat = nextBeat(beat);
        g_part->onUpdate(beat);
    }
}

// A picture far from the last one first replays the 16 beats whose marks still show.
void BM_UpdateAfterAJump(benchmark::State& state)
{
    if (!buildPart(640, 360)) {
        state.SkipWithError("the part did not build");
        return;
    }
    bool late = false;
    for (auto _ : state) {
        late = !late;
        g_part->onUpdate(late ? 500.0f : 440.0f);
    }
}

BENCHMARK(BM_ShadowPass)->Args({640, 360})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeFrame)
    ->Args({640, 360, 440})
    ->Args({640, 360, 500})
    ->Args({1280, 720, 440})
    ->Args({1280, 720, 500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Update)->Arg(440)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAfterAJump)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithGLContext(
        argc, argv, "awakening_bench", 64, 64,
        [] {
            // The part reads "data/..." beside the program.
            if (chdir(KV_RUN_DIR) != 0)
                return false;
            g_device = new Device();
            return true;
        },
        [] {
            if (g_part)
                g_part->terminate();
            g_part = nullptr;
            g_device = nullptr;
            ResourceLibraries::terminate();
        });
}
