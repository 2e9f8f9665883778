// The self-playing game without a window, as `dronvik --headless --autoplay` runs it: the run
// scene played by the autoplay bot through its keys and taps, restarting after each death, in
// frames of 1/60 s as fast as the machine allows. Reports simulated frames per wall-clock
// second (goal: at least 5,000 on one core), the median and 99th percentile of one frame, and
// what the bot's own look at the lanes costs per frame.
#include "autoplay/AutoplayBot.h"
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace dv;

namespace {

constexpr double FRAME = 1.0 / 60.0;

struct Quiet {
    Quiet() { Log::SetQuiet(true); }
    ~Quiet() { Log::SetQuiet(false); }
};

autoplay::AutoplayBot* StartBot(Engine& engine) {
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
    content::RegisterScenes();
    SceneManager::LoadScene(content::RUN_SCENE);
    GameObject* holder = GameObject::Create("Autoplay");
    engine.DontDestroyOnLoad(holder);
    return holder->AddComponent<autoplay::AutoplayBot>();
}

double Percentile(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(q * double(v.size() - 1) + 0.5))];
}

// Two minutes of play, from the scene's first frame to the last, as the headless mode counts it.
void BM_HeadlessAutoplayTwoMinutes(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        test::TempDir dir;
        Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
        autoplay::AutoplayBot* bot = StartBot(engine);
        const int frames = 120 * 60;
        std::vector<double> us;
        us.reserve(frames);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.Frame(FRAME);
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const autoplay::RunTotals totals = bot->Totals();
        state.counters["frames_per_second"] = frames / wall;
        state.counters["median_us"] = Percentile(us, 0.5);
        state.counters["p99_us"] = Percentile(us, 0.99);
        state.counters["distance_m"] = totals.distance;
        state.counters["deaths"] = totals.deaths;
        engine.Quit();
    }
}
BENCHMARK(BM_HeadlessAutoplayTwoMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The bot's look at both lanes and its decision, 30 s into a run.
void BM_AutoplayLookAndDecide(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    StartBot(engine);
    for (int i = 0; i < 30 * 60; ++i) engine.Frame(FRAME);
    PlayerController* runner = PlayerController::instance.get();
    if (!runner) {
        state.SkipWithError("no runner in the run scene");
        return;
    }
    size_t seen = 0;
    for (auto _ : state) {
        const autoplay::View view =
            autoplay::Look(*runner, GameManager::_worldSpeed, autoplay::LookAhead(GameManager::_worldSpeed));
        benchmark::DoNotOptimize(autoplay::Decide(view));
        seen = view.things.size();
    }
    state.counters["things_seen"] = static_cast<double>(seen);
    state.counters["objects"] = static_cast<double>(engine.objects().size());
}
BENCHMARK(BM_AutoplayLookAndDecide)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
