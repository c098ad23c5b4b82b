// The water island part on the built data tree, at 640x360 and 1280x720: whole frames over
// the part's beats timed to the GPU's finish (median and worst), split into the part's
// animation on the processor (onUpdate), the draw submission and the wait for the GPU; the
// GL calls issued and filtered per frame; and what a jump within the part costs.
#include "support/BenchGL.h"

#include "parts/WaterIsland.h"
#include "startup/Preloader.h"
#include "startup/RenderTargets.h"

#include "io/ResourceLibraries.h"
#include "math/Perlin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Libraries, render targets and the part for one drawable size.
struct Show
{
    RefPtr<Device> device = new Device();
    RefPtr<WaterIsland> part = new WaterIsland();

    bool start(int width, int height)
    {
        ResourceLibraries::initiate();
        Perlin::instance().init();
        Preloader preloader("data/");
        return RenderTargets::create(device, width, height, width, height) && preloader.loadPrograms() &&
               preloader.loadTextures() && preloader.loadMeshes() && part->initiate();
    }
    ~Show()
    {
        part->terminate();
        part = nullptr;
        device = nullptr;
        ResourceLibraries::terminate();
    }
};

void frames(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    Show show;
    if (!show.start(width, height)) {
        state.SkipWithError("the part cannot start on the built data tree");
        return;
    }
    std::vector<double> total, update, submit, finish;
    DeviceCounters calls;
    // Two frames per bar over the whole part, played forward as the show does.
    float beat = WaterIsland::FIRST_BEAT;
    for (auto _ : state) {
        show.device->resetDevice();
        const Clock::time_point start = Clock::now();
        show.part->onUpdate(beat);
        const double updated = msSince(start);
        show.part->onDraw(show.device, beat);
        const double submitted = msSince(start);
        show.device->finish();
        const double done = msSince(start);
        total.push_back(done);
        update.push_back(updated);
        submit.push_back(submitted - updated);
        finish.push_back(done - submitted);
        show.device->resetDevice();
        const DeviceCounters& frame = show.device->getLastFrameCounters();
        for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
            calls.issued[size_t(k)] += frame.issued[size_t(k)];
            calls.filtered[size_t(k)] += frame.filtered[size_t(k)];
        }
        beat += 2.f;
        if (beat >= WaterIsland::LAST_BEAT)
            beat = WaterIsland::FIRST_BEAT + 0.5f;
    }
    state.counters["frame_median_ms"] = median(total);
    state.counters["frame_worst_ms"] = *std::max_element(total.begin(), total.end());
    state.counters["update_median_ms"] = median(update);
    state.counters["update_worst_ms"] = *std::max_element(update.begin(), update.end());
    state.counters["submit_median_ms"] = median(submit);
    state.counters["gpu_wait_median_ms"] = median(finish);
    const double n = double(total.size());
    const char* kinds[DEVICE_CALL_COUNT] = {"state",       "program", "texture", "buffer",
                                            "framebuffer", "uniform", "clear",   "draw"};
    for (int k = 0; k < DEVICE_CALL_COUNT; ++k) {
        state.counters[std::string("gl_") + kinds[k]] = calls.issued[size_t(k)] / n;
        state.counters[std::string("filtered_") + kinds[k]] = calls.filtered[size_t(k)] / n;
    }
}

// A jump back to the part's start and on to a beat: the carried state from the checkpoint
// before it (jump_bench has the first jump into a part).
void jump(benchmark::State& state)
{
    Show show;
    if (!show.start(640, 360)) {
        state.SkipWithError("the part cannot start on the built data tree");
        return;
    }
    const float target = float(state.range(0));
    for (auto _ : state) {
        show.part->onUpdate(WaterIsland::FIRST_BEAT);
        const Clock::time_point start = Clock::now();
        show.part->onUpdate(target);
        state.SetIterationTime(msSince(start) / 1000.0);
    }
}

} // namespace

BENCHMARK(frames)->Args({640, 360})->Args({1280, 720})->Iterations(104)->Unit(benchmark::kMillisecond);
BENCHMARK(jump)->Arg(300)->Arg(399)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The part reads its files from data/ beside the program.
    std::filesystem::current_path(KV_RUN_DIR);
    return runWithGLContext(argc, argv, "waterisland_bench", 1280, 720);
}
