// One unbroken life of the run scene, as long as a soak (ten minutes of game time by default),
// played by the autoplay bot with its keep-alive switch on, so nothing resets the scene. A life
// must cost the same at its end as at its start:
//
//   BM_HeadlessLife   the engine's frame step with no window (update, physics, routines);
//   BM_OffscreenLife  the same life drawn offscreen at 1280x720 (two rasteriser threads), with
//                     the GPU time of each pass and the CPU time of submitting the frame.
//
// Each reports the medians of its first ten seconds, its second minute and its last minute,
// and second-minute / first-ten-seconds ratios (the goal: within 1.1). Beside wall time, CPU
// time (the thread's headless, the whole process's offscreen, rasteriser threads included),
// which other jobs on a shared machine move much less. DRONVIK_LIFE_SECONDS
// shortens or lengthens the life; DRONVIK_LIFE_TRACE=1 prints a line every ten seconds.
//
//   bench_life [--benchmark_filter=Headless]
//
// Instruction counts, which a busy machine does not move: under callgrind with
// DRONVIK_LIFE_CALLGRIND set, only frames 1 ... 11 s and 110 ... 120 s of the life are counted,
// each window dumped on its own ("first10s", "minute2"):
//
//   DRONVIK_LIFE_SECONDS=130 DRONVIK_LIFE_CALLGRIND=1 valgrind --tool=callgrind
//       --instr-atstart=no --separate-threads=yes bench_life --benchmark_filter=Offscreen
#include "autoplay/AutoplayBot.h"
#include "content/Scenes.h"
#include "content/ui/ScreenFonts.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DV_CALLGRIND 1
#endif
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using namespace dv;

namespace {

constexpr int FPS = 60;
using Clock = std::chrono::steady_clock;

struct Quiet {
    Quiet() { Log::SetQuiet(true); }
    ~Quiet() { Log::SetQuiet(false); }
};

int LifeFrames() {
    const char* s = std::getenv("DRONVIK_LIFE_SECONDS");
    const double seconds = s ? std::atof(s) : 600.0;
    return static_cast<int>(std::max(seconds, 130.0) * FPS);
}

bool Trace() { return std::getenv("DRONVIK_LIFE_TRACE") != nullptr; }

// Called before each frame: counts (under callgrind) the two windows of the life it compares.
void CountWindows(int frame) {
#ifdef DV_CALLGRIND
    static const bool on = std::getenv("DRONVIK_LIFE_CALLGRIND") != nullptr;
    if (!on) return;
    if (frame == 1 * FPS || frame == 110 * FPS) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
    } else if (frame == 11 * FPS || frame == 120 * FPS) {
        CALLGRIND_DUMP_STATS_AT(frame == 11 * FPS ? "first10s" : "minute2");
        CALLGRIND_STOP_INSTRUMENTATION;
    }
#else
    (void)frame;
#endif
}

// CPU seconds of the calling thread or of the whole process.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// One series of per-frame values over the life, summarised by phase.
struct Series {
    std::vector<double> values;
    double Phase(int fromSecond, int toSecond) const {
        const size_t from = std::min(values.size(), size_t(fromSecond) * FPS);
        const size_t to = std::min(values.size(), size_t(toSecond) * FPS);
        return Median(std::vector<double>(values.begin() + long(from), values.begin() + long(to)));
    }
    // The first ten seconds start when the run moves (frame 0 is the tap that starts it).
    double FirstTen() const { return Phase(1, 11); }
    double SecondMinute() const { return Phase(60, 120); }
    double LastMinute() const {
        const int end = int(values.size() / FPS);
        return Phase(end - 60, end);
    }
    void Report(benchmark::State& state, const std::string& name) const {
        state.counters[name + "_first10s"] = FirstTen();
        state.counters[name + "_minute2"] = SecondMinute();
        state.counters[name + "_lastmin"] = LastMinute();
        const double first = FirstTen();
        state.counters[name + "_ratio"] = first > 0.0 ? SecondMinute() / first : 0.0;
    }
};

autoplay::AutoplayBot* StartLife(Engine& engine) {
    Prefs::SetInt(PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
    content::RegisterScenes();
    SceneManager::LoadScene(content::RUN_SCENE);
    GameObject* holder = GameObject::Create("Autoplay");
    engine.DontDestroyOnLoad(holder);
    auto* bot = holder->AddComponent<autoplay::AutoplayBot>();
    bot->keepAlive = true;
    return bot;
}

void BM_HeadlessLife(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        test::TempDir dir;
        Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
        autoplay::AutoplayBot* bot = StartLife(engine);
        const int frames = LifeFrames();
        Series step, stepCpu;
        step.values.reserve(size_t(frames));
        for (int i = 0; i < frames; ++i) {
            CountWindows(i);
            const auto t0 = Clock::now();
            const double c0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            engine.Frame(1.0 / FPS);
            step.values.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            stepCpu.values.push_back((CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - c0) * 1e6);
            if (Trace() && i % (10 * FPS) == 10 * FPS - 1)
                std::fprintf(stderr, "headless t=%4ds step %.1f us (cpu %.1f), %zu objects\n", (i + 1) / FPS,
                             Median({step.values.end() - 10 * FPS, step.values.end()}),
                             Median({stepCpu.values.end() - 10 * FPS, stepCpu.values.end()}), engine.objects().size());
        }
        step.Report(state, "step_us");
        stepCpu.Report(state, "step_cpu_us");
        state.counters["deaths"] = bot->Totals().deaths;
        state.counters["distance_m"] = bot->Totals().distance;
        engine.Quit();
    }
}
BENCHMARK(BM_HeadlessLife)->Iterations(1)->Unit(benchmark::kSecond);

void BM_OffscreenLife(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        test::TempDir dir;
        Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
        Prefs::SetInt(PREF_IS_TUTORIAL, 0);
        content::RegisterScenes();
        SceneManager::LoadScene(content::RUN_SCENE);
        GameLoopSettings settings;
        settings.window.offscreen = true;
        settings.openAudio = false;
        settings.fixedFps = FPS;
        std::string err;
        auto loop = GameLoop::Create(engine, settings, err);
        if (!loop) {
            state.SkipWithError(("no offscreen window: " + err).c_str());
            return;
        }
        std::unique_ptr<Font> bold = content::ui::AddScreenFonts(loop->drawer(), err);
        GameObject* holder = GameObject::Create("Autoplay");
        engine.DontDestroyOnLoad(holder);
        auto* bot = holder->AddComponent<autoplay::AutoplayBot>();
        bot->keepAlive = true;
        loop->renderer().SetPassTiming(true);

        const int frames = LifeFrames();
        constexpr size_t PASSES = size_t(RenderPass::COUNT);
        // Per pass: milliseconds and thousands of fragments shaded; then the frame's totals.
        std::vector<Series> passMs(PASSES), passShaded(PASSES);
        Series frame, frameCpu, passesMs, shaded, triangles;
        auto recent = [](const Series& s) { return Median({s.values.end() - 10 * FPS, s.values.end()}); };
        for (int i = 0; i < frames; ++i) {
            CountWindows(i);
            const auto t0 = Clock::now();
            const double c0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
            if (!loop->RunFrame()) break;
            // Each frame is finished before the next starts, so its wall time is its own.
            glFinish();
            frame.values.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            frameCpu.values.push_back((CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0) * 1e3);
            const RenderStats& stats = loop->renderer().LastFrameStats();
            double ms = 0, k = 0;
            for (size_t p = 0; p < PASSES; ++p) {
                passMs[p].values.push_back(stats.passes[p].ms);
                passShaded[p].values.push_back(double(stats.passes[p].shaded) / 1000.0);
                ms += stats.passes[p].ms;
                k += double(stats.passes[p].shaded) / 1000.0;
            }
            passesMs.values.push_back(ms);
            shaded.values.push_back(k);
            triangles.values.push_back(stats.triangles);
            if (Trace() && i % (10 * FPS) == 10 * FPS - 1) {
                std::fprintf(stderr, "offscreen t=%4ds frame %.2f ms (cpu %.2f), passes %.2f ms, %.0f k shaded (",
                             (i + 1) / FPS, recent(frame), recent(frameCpu), recent(passesMs), recent(shaded));
                for (size_t p = 0; p < PASSES; ++p)
                    std::fprintf(stderr, "%s %.2f ms %.0f k%s", RenderPassName(RenderPass(p)), recent(passMs[p]),
                                 recent(passShaded[p]), p + 1 < PASSES ? ", " : "), ");
                std::fprintf(stderr, "%d triangles, %d draws, %d meshes drawn, %d left out, %d ui quads, %zu objects\n",
                             stats.triangles, stats.drawCalls, stats.meshInstances, stats.culled, stats.uiQuads,
                             engine.objects().size());
            }
        }
        frame.Report(state, "frame_ms");
        frameCpu.Report(state, "frame_cpu_ms");
        passesMs.Report(state, "passes_ms");
        shaded.Report(state, "kshaded");
        for (size_t p = 0; p < PASSES; ++p) {
            const std::string name = RenderPassName(RenderPass(p));
            passMs[p].Report(state, name + "_ms");
            passShaded[p].Report(state, name + "_kshaded");
        }
        triangles.Report(state, "triangles");
        state.counters["deaths"] = bot->Totals().deaths;
        engine.Quit();
        bold.reset();
    }
}
BENCHMARK(BM_OffscreenLife)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // Two rasteriser threads, as on the two-core machines the frame budget is set for.
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
