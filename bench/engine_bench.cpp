// The engine core's costs: a frame of moving objects, template churn, preference writes.
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace dv;

namespace {

struct Scroller : Component {
    float speed = 10.0f;
    void Update() override { transform()->Translate({0.0f, 0.0f, -speed * Time::deltaTime()}); }
};

struct Quiet {
    Quiet() { Log::SetQuiet(true); }
    ~Quiet() { Log::SetQuiet(false); }
};

void BM_FrameWithMovingObjects(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) GameObject::Create("o")->AddComponent<Scroller>();
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithMovingObjects)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateAndDestroyTemplate(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    Prefab tenObjects("Block", [](GameObject& root) {
        root.AddComponent<Scroller>();
        for (int i = 0; i < 9; ++i) GameObject::Create("part", root.transform())->AddComponent<Scroller>();
    });
    for (auto _ : state) {
        GameObject* go = Instantiate(tenObjects, Vector3(0, 0, 50), QuaternionIdentity());
        DestroyImmediate(go);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateAndDestroyTemplate);

void BM_PrefsWrite(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    std::vector<double> latencies;
    int i = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Prefs::SetInt("InterCount", ++i);
        latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_us"] = latencies[latencies.size() / 2];
}
BENCHMARK(BM_PrefsWrite)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
