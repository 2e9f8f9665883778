// Headless soaks and frame costs. The run scene: the whole scene as the game builds it, played
// by a bot through the runner's own swipes (it keeps to the lane whose next hazard is farther,
// jumps or slides when both are blocked, and restarts the run 2 s after a death), 30 minutes
// at 60 fps. The track world: the track subsystem's own scene (treelines, Areas, spawners,
// scenery, horde) with a bot that plays the run controller too. Each reports live objects
// (peak, at 1 and 10 minutes, final), error lines and resident memory after the first minute
// and after ten; the frame benchmarks report the median and 99th percentile of one frame.
#include "content/Scenes.h"
#include "support/EngineFixture.h"
#include "track/TrackScene.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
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

// Plays the run scene through the runner's swipe handlers.
class RunBot {
public:
    // An unbeatable bot (hazards pass through him, the fear bar stays full) plays one run for
    // the whole soak, so what a long run leaves behind can pile up.
    bool unbeatable = false;

    void Tick() {
        GameManager* gm = GameManager::instance.get();
        PlayerController* runner = PlayerController::instance.get();
        if (held_) {
            Input::FeedPrimary(false, {640, 360});
            held_ = false;
        }
        if (!gm || !runner) return;
        if (!gm->gameStarted) {
            Input::FeedPrimary(true, {640, 360});
            held_ = true;
            return;
        }
        if (!gm->canMove) {
            if (++downFrames_ == 120) {
                ++restarts;
                Prefs::SetInt("isTutorial", 0);
                gm->Restart();
            }
            return;
        }
        downFrames_ = 0;
        if (unbeatable) {
            runner->invincibleTimer = 1.0f;
            if (FearSystem* fear = FearSystem::instance.get())
                if (ui::Slider* bar = fear->fearBar.get()) bar->SetValue(bar->maxValue());
        }
        // What blocks each lane: the nearest hazard box reaching the runner's depth or ahead.
        float nearest[2] = {1e9f, 1e9f};
        float height[2] = {0.0f, 0.0f};
        bool slideOnly[2] = {false, false};
        for (const char* tag : {"Hazard", "BigHazard", "SlideHazard", "Train"})
            for (GameObject* h : GameObject::FindGameObjectsWithTag(tag)) {
                const Collider* box = h->GetComponent<Collider>();
                if (!box) continue;
                const Bounds b = box->bounds();
                if (b.max().z < -0.5f || b.min().z > 40.0f) continue;
                const float ahead = std::max(0.0f, b.min().z);
                for (int lane = 0; lane < 2; ++lane) {
                    const float x = lane ? PlayerController::LEFT_LANE_X : PlayerController::RIGHT_LANE_X;
                    if (x < b.min().x - 0.4f || x > b.max().x + 0.4f) continue;
                    if (ahead < nearest[lane]) {
                        nearest[lane] = ahead;
                        height[lane] = b.max().y;
                        slideOnly[lane] = std::string_view(tag) == "SlideHazard";
                    }
                }
            }
        const int lane = runner->onRightLane ? 0 : 1;
        const int other = 1 - lane;
        if (nearest[lane] < 16.0f && nearest[other] > nearest[lane] + 3.0f) {
            if (lane == 0)
                runner->OnSwipeLeft();
            else
                runner->OnSwipeRight();
        } else if (nearest[lane] < 5.0f && cooldown_ <= 0) {
            if (slideOnly[lane])
                runner->OnSwipeDown();
            else if (height[lane] < 1.6f)
                runner->OnSwipeUp();
            cooldown_ = 20;
        }
        --cooldown_;
    }
    int restarts = 0;

private:
    bool held_ = false;
    int downFrames_ = 0;
    int cooldown_ = 0;
};

struct Soak {
    size_t peak = 0, atMinute = 0, atTenMinutes = 0;
    long rssMinute = 0, rssTenMinutes = 0, rssPeakAfter = 0;
    void Sample(int frame) {
        const size_t live = LiveObjects();
        peak = std::max(peak, live);
        if (frame == 60 * 60) {
            atMinute = live;
            rssMinute = ResidentKb();
        }
        if (frame == 10 * 60 * 60) {
            atTenMinutes = live;
            rssTenMinutes = ResidentKb();
        }
        if (frame > 60 * 60 && frame % 3600 == 0) rssPeakAfter = std::max(rssPeakAfter, ResidentKb());
    }
    void Report(benchmark::State& state, const LogCapture& log) const {
        state.counters["objects_peak"] = static_cast<double>(peak);
        state.counters["objects_at_1min"] = static_cast<double>(atMinute);
        state.counters["objects_at_10min"] = static_cast<double>(atTenMinutes);
        state.counters["objects_final"] = static_cast<double>(LiveObjects());
        state.counters["error_lines"] = log.Count(LogLevel::ERROR);
        state.counters["rss_kb_1min"] = static_cast<double>(rssMinute);
        state.counters["rss_kb_growth_after_1min"] = static_cast<double>(rssPeakAfter - rssMinute);
        state.counters["rss_kb_growth_after_10min"] = static_cast<double>(rssPeakAfter - rssTenMinutes);
    }
};

void BM_RunSceneSoak30Minutes(benchmark::State& state) {
    Quiet quiet;
    const bool oneRun = state.range(0) != 0;
    for (auto _ : state) {
        test::TempDir dir;
        Engine engine({.dataDir = dir.path(), .seed = 2024, .logToFile = false});
        LogCapture log;
        Prefs::SetInt("isTutorial", 0);
        content::RegisterScenes();
        SceneManager::LoadScene(content::RUN_SCENE);
        engine.Frame(FRAME);
        RunBot bot;
        bot.unbeatable = oneRun;
        Soak soak;
        const int frames = 30 * 60 * 60;
        for (int i = 1; i <= frames; ++i) {
            bot.Tick();
            engine.Frame(FRAME);
            soak.Sample(i);
        }
        soak.Report(state, log);
        state.counters["restarts"] = bot.restarts;
    }
}
// Arg 0: runs end and restart as they come; arg 1: one run for the whole 30 minutes.
BENCHMARK(BM_RunSceneSoak30Minutes)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Times each frame (the bot's look and the engine's frame) and reports the median, the 99th
// percentile and the live objects at the end.
template <class Bot>
void TimeFrames(benchmark::State& state, Engine& engine, Bot& bot) {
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

void BM_RunSceneFrame(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 99, .logToFile = false});
    Prefs::SetInt("isTutorial", 0);
    content::RegisterScenes();
    SceneManager::LoadScene(content::RUN_SCENE);
    engine.Frame(FRAME);
    RunBot bot;
    for (int i = 0; i < 90 * 60; ++i) {
        bot.Tick();
        engine.Frame(FRAME);
    }
    TimeFrames(state, engine, bot);
    state.counters["restarts"] = bot.restarts;
}
BENCHMARK(BM_RunSceneFrame)->Iterations(18000)->Unit(benchmark::kMicrosecond);

void BM_TrackSoak30Minutes(benchmark::State& state) {
    Quiet quiet;
    for (auto _ : state) {
        test::TempDir dir;
        Engine engine({.dataDir = dir.path(), .seed = 2024, .logToFile = false});
        LogCapture log;
        trackscene::TrackScene world;
        engine.BeginBatch();
        world = trackscene::Build();
        engine.EndBatch();
        trackscene::TrackBot bot(world);

        Soak soak;
        const int frames = 30 * 60 * 60;
        for (int i = 1; i <= frames; ++i) {
            bot.Tick();
            engine.Frame(FRAME);
            soak.Sample(i);
        }
        soak.Report(state, log);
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
    TimeFrames(state, engine, bot);
}
BENCHMARK(BM_TrackFrame)->Iterations(18000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
