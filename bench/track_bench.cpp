// The track world headless: a 30-minute soak played by the bot (live objects, error lines,
// memory after the first minute) and the cost of one 60 fps frame (median and 99th percentile).
// The world is the track subsystem's own (treelines, Areas, spawners, scenery, horde), with the
// run controller's speed steps played by the bot.
#include "support/EngineFixture.h"
#include "track/TrackScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace dv;

namespace {

struct Quiet {
    Quiet() { Log::SetQuiet(true); }
    ~Quiet() { Log::SetQuiet(false); }
};

long ResidentKb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t LiveObjects() {
    size_t n = 0;
    for (const auto& go : Engine::Current().objects()) n += !go->destroyRequested();
    return n;
}

constexpr double FRAME = 1.0 / 60.0;

void BM_TrackSoak30Minutes(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        test::TempDir dir;
        Engine engine({.dataDir = dir.path(), .seed = 2024, .logToFile = false});
        LogCapture log;
        GameManager::_canMove = false;
        trackscene::TrackScene world;
        engine.BeginBatch();
        world = trackscene::Build();
        engine.EndBatch();
        trackscene::TrackBot bot(world);

        size_t peak = 0, atMinute = 0, atTenMinutes = 0;
        long rssMinute = 0, rssTenMinutes = 0, rssPeakAfter = 0;
        const int frames = 30 * 60 * 60;
        for (int i = 1; i <= frames; ++i) {
            bot.Tick();
            engine.Frame(FRAME);
            const size_t live = LiveObjects();
            peak = std::max(peak, live);
            if (i == 60 * 60) {
                atMinute = live;
                rssMinute = ResidentKb();
            }
            if (i == 10 * 60 * 60) {
                atTenMinutes = live;
                rssTenMinutes = ResidentKb();
            }
            if (i > 60 * 60 && i % 3600 == 0) rssPeakAfter = std::max(rssPeakAfter, ResidentKb());
        }
        state.counters["objects_peak"] = static_cast<double>(peak);
        state.counters["objects_at_1min"] = static_cast<double>(atMinute);
        state.counters["objects_at_10min"] = static_cast<double>(atTenMinutes);
        state.counters["objects_final"] = static_cast<double>(LiveObjects());
        state.counters["error_lines"] = log.Count(LogLevel::ERROR);
        state.counters["rss_kb_1min"] = static_cast<double>(rssMinute);
        state.counters["rss_kb_growth_after_1min"] = static_cast<double>(rssPeakAfter - rssMinute);
        state.counters["rss_kb_growth_after_10min"] = static_cast<double>(rssPeakAfter - rssTenMinutes);
        state.counters["people_bumped"] = bot.bumped;
        state.counters["loose_people_bumped"] = bot.bumpedLoose;
        state.counters["coins_taken"] = bot.coins;
    }
}
BENCHMARK(BM_TrackSoak30Minutes)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TrackFrame(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 99, .logToFile = false});
    GameManager::_canMove = false;
    trackscene::TrackScene world;
    engine.BeginBatch();
    world = trackscene::Build();
    engine.EndBatch();
    trackscene::TrackBot bot(world);
    // Past the first speed steps, with the spawners and both treelines in full swing.
    for (int i = 0; i < 90 * 60; ++i) {
        bot.Tick();
        engine.Frame(FRAME);
    }
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        bot.Tick();
        engine.Frame(FRAME);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["objects"] = static_cast<double>(LiveObjects());
}
BENCHMARK(BM_TrackFrame)->Iterations(18000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
