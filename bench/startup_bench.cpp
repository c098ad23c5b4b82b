// Start-up figures of the whole show, headless at 1280 x 720 on the built data tree: the time
// from the program's start to its first show frame, with the loading screen's fades played
// as a viewer sees them and with their waits left out, and the process's peak memory.
#include "Tessarine.h"
#include "support/TempFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The show, stopped at its first frame; it times how long it took to get there.
class FirstFrame : public Tessarine
{
public:
    using Tessarine::Tessarine;

    bool onFrame() override
    {
        if (!m_reached) {
            m_reached = true;
            m_firstFrame = Clock::now();
        }
        Tessarine::onFrame();
        close();
        return false;
    }

    double secondsFrom(Clock::time_point start) const
    {
        return std::chrono::duration<double>(m_firstFrame - start).count();
    }
    bool reached() const { return m_reached; }

private:
    bool m_reached = false;
    Clock::time_point m_firstFrame;
};

// A folder of its own for the single frame's picture.
const std::string& pictureFolder()
{
    static const std::string folder = makeTemporaryDirectory("kv_startup_bench_");
    return folder;
}

CommandLine options(bool waitForFades)
{
    CommandLine options;
    std::string error;
    // A single frame draws the fades without waiting; the live show waits 25 ms per fade step.
    std::vector<std::string> args = {"--headless", "--size", "1280x720"};
    if (waitForFades)
        args.insert(args.end(), {"--start-beat", "719.9"});
    else
        args.insert(args.end(), {"--frame", "0", "--output", pictureFolder() + "/frame.png"});
    if (!options.parse(args, error))
        std::abort();
    return options;
}

void startUp(benchmark::State& state, bool waitForFades)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        FirstFrame show(options(waitForFades));
        if (!show.run() || !show.reached()) {
            state.SkipWithError("the show did not start: see log.txt in the run folder");
            return;
        }
        state.SetIterationTime(show.secondsFrom(start));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!waitForFades)
        std::filesystem::remove_all(pictureFolder());
}

void BM_StartUpWithFades(benchmark::State& state)
{
    startUp(state, true);
}
void BM_StartUpWithoutWaitingForFades(benchmark::State& state)
{
    startUp(state, false);
}

BENCHMARK(BM_StartUpWithFades)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartUpWithoutWaitingForFades)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The show finds data/ beside its working directory: run it in the build's run tree.
    if (chdir(KV_RUN_DIR) != 0)
        return 1;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
