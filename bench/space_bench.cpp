// The opening part frame by frame over its 192 beats, at 640x360 and 1280x720 on the built data
// tree: the whole frame to the GPU's finish (llvmpipe: mostly rasterisation), the processor time
// of the drawing thread (the engine and the driver's share on that thread), and the per-frame
// particle work on its own (the engine alone, no GL). Each frame is one beat, so the median and
// the worst frame of the part are reported beside the mean.
#include "parts/Space.h"
#include "parts/SpaceParticles.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"
#include "support/BenchGL.h"

#include "io/ResourceLibraries.h"
#include "math/Perlin.h"
#include "post/MultiPassEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

namespace {

constexpr int kBeats = 192;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void report(benchmark::State& state, const char* name, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_worst_ms"] = ms.back();
}

// Libraries, targets and the part at one size; everything goes again before the next size.
RefPtr<Space> startPart(RefPtr<Device>& device, int width, int height)
{
    ResourceLibraries::initiate();
    Perlin::instance().init();
    device = new Device();
    device->resetDevice();
    Preloader preloader(std::string(KV_RUN_DIR) + "/data/");
    if (!RenderTargets::create(device, width, height, width, height) || !preloader.loadPrograms() ||
        !preloader.loadTextures() || !preloader.loadMeshes())
        return nullptr;
    RefPtr<Space> space = new Space();
    return space->initiate() ? space : nullptr;
}

void stopPart(RefPtr<Space>& space, RefPtr<Device>& device)
{
    space->terminate();
    space = nullptr;
    device = nullptr;
    ResourceLibraries::terminate();
    MultiPassEngine::releaseQuad();
    Perlin::destroy();
}

void BM_SpaceFrame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    RefPtr<Device> device;
    RefPtr<Space> space = startPart(device, width, height);
    if (!space) {
        state.SkipWithError("the part did not start");
        return;
    }
    std::vector<double> frame, thread;
    int beat = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = threadSeconds();
        device->resetDevice();
        space->onUpdate(float(beat));
        space->onDraw(device, float(beat));
        thread.push_back((threadSeconds() - cpu) * 1e3);
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frame.push_back(seconds * 1e3);
        state.SetIterationTime(seconds);
        beat = (beat + 1) % kBeats;
    }
    report(state, "frame", frame);
    report(state, "thread_cpu", thread);
    stopPart(space, device);
}
BENCHMARK(BM_SpaceFrame)
    ->Args({640, 360})
    ->Args({1280, 720})
    ->Iterations(kBeats)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The particle layouts a frame computes before it draws: spiral (or spray), the belt's growth and
// a picture's burst, for every beat of the part.
void BM_SpaceParticleWork(benchmark::State& state)
{
    RefPtr<ParticleSystem> spiral = new ParticleSystem(), belt = new ParticleSystem();
    if (!spiral->initiate(2048) || !belt->initiate(768)) {
        state.SkipWithError("the particle buffers could not be made");
        return;
    }
    RefPtr<ParticleSystem> butterfly = SpaceParticles::butterfly(4096, 3.0f, 10.25f);
    const Vec3 sun(12.0f, 45.0f, -88.0f);
    std::vector<double> work;
    int beat = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const float b = float(beat);
        SpaceParticles::layOutSpiral(*spiral, b, sun);
        const float growth = SpaceParticles::smoothstep(SpaceParticles::clamp01(b - 32.0f)) * 0.9f + 0.1f;
        for (Particle& p : belt->m_particles)
            p.position = p.normal * growth;
        if (b >= 96.0f && b <= 144.0f)
            SpaceParticles::burst(*butterfly, b, -4.712389f, 96.0f, 144.0f, 1.0f, 1.0f, true);
        benchmark::DoNotOptimize(spiral->m_particles.data());
        work.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        beat = (beat + 1) % kBeats;
    }
    report(state, "layout", work);
}
BENCHMARK(BM_SpaceParticleWork)->Iterations(kBeats)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The part opens its scene, pictures and parameters by paths relative to the run tree.
    std::filesystem::current_path(KV_RUN_DIR);
    return runWithGLContext(argc, argv, "space_bench", 1280, 720);
}
