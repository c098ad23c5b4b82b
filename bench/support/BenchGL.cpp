/*
 * Wraps a benchmark run in a headless GL context: arguments are parsed first, then context,
 * preparation, benchmarks and release follow in that order. A failed context or preparation skips
 * the benchmarks and makes the exit status 1.
 */
#include "BenchGL.h"

#include "support/HeadlessGLContext.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int runWithGLContext(int argc, char** argv, const char* name, int width, int height,
                     const std::function<bool()>& prepare, const std::function<void()>& release)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bool ready = false;
    {
        HeadlessGLContext context(width, height);
        ready = context.ok();
        if (!ready)
            std::fprintf(stderr, "%s: no GL 3.3 core context: %s\n", name, context.error().c_str());
        if (ready && prepare && !prepare()) {
            std::fprintf(stderr, "%s: setting up the benchmark failed\n", name);
            ready = false;
        }
        if (ready)
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Runs even after a failed context or preparation, so release must cope with nothing
        // having been set up.
        if (release)
            release();
    }
    return ready ? 0 : 1;
}
