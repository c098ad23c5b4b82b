#include "math/Envelope.h"
#include "core/RefPtr.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

RefPtr<Envelope> tcbEnvelope(int keyCount)
{
    RefPtr<Envelope> e = new Envelope();
    for (int i = 0; i < keyCount; ++i) {
        EnvelopeKey k;
        k.m_time = float(i) * 4.f;
        k.m_value = std::sin(float(i) * 0.7f) * 10.f;
        k.m_spantype = EnvelopeKey::ST_TCB;
        k.m_tension = 0.1f * float(i % 3);
        k.m_continuity = -0.2f;
        k.m_bias = 0.3f;
        e->addKey(k);
    }
    e->setPostBehavior(Envelope::BEH_REPEAT);
    return e;
}

// Evaluations per second of a 64-key TCB envelope, at times sweeping the whole key range
// and a little past it (the repeat behaviour wraps those).
void BM_EvaluateTcb64(benchmark::State& state)
{
    RefPtr<Envelope> e = tcbEnvelope(64);
    float time = 0.f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e->evaluate(time));
        time += 0.173f;
        if (time > 280.f)
            time -= 280.f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateTcb64);

} // namespace

BENCHMARK_MAIN();
