// The menu as a player meets it, drawn at 1280 x 720 through the game loop (run it under
// Xvfb, or offscreen with SDL_VIDEODRIVER=offscreen), with the run scene beside it as the
// baseline of the same process:
//   - a frame of the menu's home screen and of its carousel, and one of a running run (goal:
//     the menu at least as fast as the run; in a window on two llvmpipe threads, 60 fps);
//   - each render pass of a menu frame: its time and the fragments it shaded (the counts do not
//     move with the machine's load);
//   - the loading screen to the first frame of the menu (goal: 1 s), and the menu's play to
//     the first frame of the run (goal: 0.5 s).
// Medians of many frames; the machine is shared, so compare the menu with the run measured in
// the same process rather than with a number (the fragment counts do not move with the load).
//
//   DISPLAY=:95 LP_NUM_THREADS=2 taskset -c 0,1 build/bench-rel/bench/bench_menu
#include "content/Scenes.h"
#include "content/ui/ScreenFonts.h"
#include "frontend/MainMenu.h"
#include "frontend/UI.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/Renderer.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Quiet {
    Quiet() { dv::Log::SetQuiet(true); }
    ~Quiet() { dv::Log::SetQuiet(false); }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The game in a window of its own: an engine on a fresh data folder (a returning player, so the
// loading screen goes to the menu), the scenes registered, the bold face loaded.
struct Game {
    dv::test::TempDir dir;
    std::unique_ptr<dv::Engine> engine;
    std::unique_ptr<dv::GameLoop> loop;
    std::unique_ptr<dv::Font> bold;

    bool Open(std::string& err) {
        engine = std::make_unique<dv::Engine>(dv::EngineConfig{.dataDir = dir.path(), .seed = 3, .logToFile = false});
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        content::RegisterScenes();
        dv::GameLoopSettings settings;
        settings.window.width = 1280;
        settings.window.height = 720;
        settings.window.vsync = false;
        settings.openAudio = false;
        loop = dv::GameLoop::Create(*engine, settings, err);
        if (!loop) return false;
        bold = content::ui::AddScreenFonts(loop->drawer(), err);
        return true;
    }
    ~Game() {
        bold.reset();
        loop.reset();
        engine.reset();
    }
    std::string Scene() const { return dv::SceneManager::GetActiveScene().name; }
    // Frames until the condition holds; false after `maxFrames`.
    template <class F>
    bool FramesUntil(F&& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            if (!loop->RunFrame()) return false;
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop->RunFrame();
    }
};

// Frames of a screen until the benchmark is done: their median, and the passes of the last one.
void MeasureFrames(benchmark::State& state, Game& game) {
    std::vector<double> ms;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        game.loop->RunFrame();
        ms.push_back(MsSince(t0));
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["fps"] = 1000.0 / std::max(1e-6, Median(ms));
    const dv::RenderStats& stats = game.loop->renderer().LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["ui_quads"] = stats.uiQuads;
    // One frame with every pass fenced: what each one costs on its own.
    game.loop->renderer().SetPassTiming(true);
    game.loop->RunFrame();
    game.loop->RunFrame();
    const dv::RenderStats& timed = game.loop->renderer().LastFrameStats();
    for (size_t p = 0; p < timed.passes.size(); ++p) {
        const std::string name = dv::RenderPassName(static_cast<dv::RenderPass>(p));
        state.counters[name + "_ms"] = timed.passes[p].ms;
        state.counters[name + "_kshaded"] = double(timed.passes[p].shaded) / 1000.0;
    }
    game.loop->renderer().SetPassTiming(false);
}

void BM_MenuHome(benchmark::State& state) {
    Quiet quiet;
    Game game;
    std::string err;
    if (!game.Open(err)) return state.SkipWithError(err.c_str());
    dv::SceneManager::LoadScene(content::MENU_SCENE);
    game.Frames(60);
    // MENU_BENCH_HIDE=<object name> leaves that part of the screen out: what it costs.
    if (const char* off = std::getenv("MENU_BENCH_HIDE"))
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == off) go->SetActive(false);
    MeasureFrames(state, game);
}
BENCHMARK(BM_MenuHome)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_MenuCarousel(benchmark::State& state) {
    Quiet quiet;
    Game game;
    std::string err;
    if (!game.Open(err)) return state.SkipWithError(err.c_str());
    dv::SceneManager::LoadScene(content::MENU_SCENE);
    game.Frames(30);
    UI::instance->animBottom_Button(1);
    MainMenu::instance->MoveRight();
    game.Frames(90);
    MeasureFrames(state, game);
}
BENCHMARK(BM_MenuCarousel)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The baseline: a run under way (the runner cannot be hit, so it stays under way).
void BM_RunUnderWay(benchmark::State& state) {
    Quiet quiet;
    Game game;
    std::string err;
    if (!game.Open(err)) return state.SkipWithError(err.c_str());
    dv::SceneManager::LoadScene(content::RUN_SCENE);
    game.Frames(3);
    PlayerController::instance->invincibleTimer = 1e9f;
    dv::Input::FeedPrimaryTap({640, 300});
    game.Frames(240);
    MeasureFrames(state, game);
}
BENCHMARK(BM_RunUnderWay)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The loading screen to the first frame of the menu, and the menu's play to the first frame of
// the run: wall time of the frames drawn in between.
void BM_SceneChanges(benchmark::State& state) {
    Quiet quiet;
    std::vector<double> toMenu, toRun;
    for (auto _ : state) {
        Game game;
        std::string err;
        if (!game.Open(err)) return state.SkipWithError(err.c_str());
        dv::SceneManager::LoadSceneNow(content::LOADING_SCENE);
        game.Frames(1);
        const Clock::time_point loading = Clock::now();
        if (!game.FramesUntil([&] { return game.Scene() == content::MENU_SCENE; }, 600))
            return state.SkipWithError("the menu never came");
        game.Frames(1);  // its first frame drawn
        toMenu.push_back(MsSince(loading));
        game.Frames(30);
        const Clock::time_point play = Clock::now();
        MainMenu::instance->PlayGame();
        if (!game.FramesUntil([&] { return game.Scene() == content::RUN_SCENE && PlayerController::instance; }, 600))
            return state.SkipWithError("the run never came");
        game.Frames(1);
        toRun.push_back(MsSince(play));
    }
    state.counters["loading_to_menu_ms"] = Median(toMenu);
    state.counters["menu_to_run_ms"] = Median(toRun);
}
BENCHMARK(BM_SceneChanges)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
BENCHMARK_MAIN();
