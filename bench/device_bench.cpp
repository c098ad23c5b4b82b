// What the device's state cache saves: a state change it filters against one that
// reaches GL, and binding a sampler set of four textures. Needs a GL context: with no
// display it renders through SDL's offscreen driver (EGL on Mesa).
#include "support/BenchGL.h"

#include "rend/Device.h"
#include "rend/SamplerSet.h"
#include "rend/Texture2D.h"

#include <benchmark/benchmark.h>


namespace {

// GL calls issued and filtered per iteration, from the device's own counters over the
// timed loop only.
class CallCount
{
public:
    explicit CallCount(const Device& device) : m_device(device), m_start(device.getFrameCounters()) {}
    void report(benchmark::State& state) const
    {
        const DeviceCounters& now = m_device.getFrameCounters();
        state.counters["gl_calls"] = benchmark::Counter(now.totalIssued() - m_start.totalIssued(),
                                                        benchmark::Counter::kAvgIterations);
        state.counters["filtered"] = benchmark::Counter(now.totalFiltered() - m_start.totalFiltered(),
                                                        benchmark::Counter::kAvgIterations);
    }

private:
    const Device& m_device;
    DeviceCounters m_start;
};

DepthStencilState shadowPassDepth()
{
    DepthStencilState s;
    s.depthEnable = true;
    s.depthFunc = CMP_LEQUAL;
    s.depthWrite = false;
    return s;
}

// The three records a state node applies, unchanged: every field is filtered.
void BM_StateChangeFiltered(benchmark::State& state)
{
    RefPtr<Device> device(new Device);
    device->resetDevice();
    const BlendState blend = BlendState::fromPreset(9);
    const DepthStencilState depth = shadowPassDepth();
    const RasterizerState raster;
    device->setBlendState(blend);
    device->setDepthStencilState(depth);
    device->setRasterizerState(raster);
    CallCount calls(*device);
    for (auto _ : state) {
        device->setBlendState(blend);
        device->setDepthStencilState(depth);
        device->setRasterizerState(raster);
    }
    calls.report(state);
}
BENCHMARK(BM_StateChangeFiltered);

// Alternating between two passes' records: every change reaches GL.
void BM_StateChangeReachingGL(benchmark::State& state)
{
    RefPtr<Device> device(new Device);
    device->resetDevice();
    const BlendState blends[2] = {BlendState::fromPreset(0), BlendState::fromPreset(9)};
    DepthStencilState depths[2] = {shadowPassDepth(), DepthStencilState()};
    depths[1].depthEnable = true;
    RasterizerState rasters[2];
    rasters[1].cullEnable = false;
    int which = 0;
    CallCount calls(*device);
    for (auto _ : state) {
        device->setBlendState(blends[which]);
        device->setDepthStencilState(depths[which]);
        device->setRasterizerState(rasters[which]);
        which ^= 1;
    }
    calls.report(state);
}
BENCHMARK(BM_StateChangeReachingGL);

// One blend state applied after the other, the smallest change that reaches GL.
void BM_SingleBlendChangeReachingGL(benchmark::State& state)
{
    RefPtr<Device> device(new Device);
    device->resetDevice();
    BlendState blends[2] = {BlendState::fromPreset(9), BlendState::fromPreset(9)};
    blends[1].dstColor = BLEND_ONE_MINUS_SRC_ALPHA;
    int which = 0;
    CallCount calls(*device);
    for (auto _ : state) {
        device->setBlendState(blends[which]);
        which ^= 1;
    }
    calls.report(state);
}
BENCHMARK(BM_SingleBlendChangeReachingGL);

// Two sets of four textures, as a material switch between draws binds them.
void BM_BindSamplerSetOfFour(benchmark::State& state)
{
    RefPtr<Device> device(new Device);
    device->resetDevice();
    RefPtr<SamplerSet> sets[2] = {new SamplerSet, new SamplerSet};
    for (int s = 0; s < 2; ++s)
        for (int unit = 0; unit < 4; ++unit) {
            RefPtr<Texture2D> texture(new Texture2D);
            if (!texture->create(16, 16, PF_RGBA8)) {
                state.SkipWithError("a texture could not be created");
                return;
            }
            sets[s]->addSampler(texture, unit);
        }
    int which = 0;
    CallCount calls(*device);
    for (auto _ : state) {
        device->setSamplerSet(sets[which]);
        which ^= 1;
    }
    calls.report(state);
}
BENCHMARK(BM_BindSamplerSetOfFour);

} // namespace

int main(int argc, char** argv)
{
    return runWithGLContext(argc, argv, "device_bench", 64, 64);
}
