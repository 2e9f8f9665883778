// One frame of particle simulation: ageing, gravity, size and colour over life and emission.
#include "platform/engine/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

using namespace dv;

namespace {

void BM_SimulateFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    auto* fx = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    const int live = static_cast<int>(state.range(0));
    fx->maxParticles = live;
    fx->startLifetime = 1.0f;
    fx->rateOverTime = static_cast<float>(live);  // steady state: as many born as die
    fx->gravityModifier = 1.0f;
    fx->sizeOverLifetime = Curve::Linear(1.0f, 0.0f);
    fx->colorOverLifetime = Gradient::Linear({1, 1, 1, 1}, {1, 1, 1, 0});
    fx->simulationSpace = ParticleSimulationSpace::WORLD;
    for (int i = 0; i < 120; ++i) fx->Simulate(1.0f / 60.0f);
    for (auto _ : state) fx->Simulate(1.0f / 60.0f);
    state.counters["particles"] = static_cast<double>(fx->particleCount());
    Log::SetQuiet(false);
}
BENCHMARK(BM_SimulateFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
