// The run scene's screens per frame, headless: laying out every canvas and listing what to
// draw (the drawer's share) and the pointer's dispatch, with the HUD up mid-run, and with the
// results up. Goal: together under 20 us a frame, a tenth of the 200 us a headless frame may
// take at 5,000 frames a second.
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

struct Quiet {
    Quiet() { dv::Log::SetQuiet(true); }
    ~Quiet() { dv::Log::SetQuiet(false); }
};

// The run scene loaded and started; the runner cannot be hit, so the HUD stays up.
struct Scene {
    dv::test::TempDir dir;
    std::unique_ptr<dv::Engine> engine;

    explicit Scene(bool results) {
        engine = std::make_unique<dv::Engine>(dv::EngineConfig{.dataDir = dir.path(), .seed = 7, .logToFile = false});
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Frames(3);
        if (PlayerController* runner = PlayerController::instance.get()) runner->invincibleTimer = 1e6f;
        dv::Input::FeedPrimary(true, {640, 200});
        Frames(1);
        dv::Input::FeedPrimary(false, {640, 200});
        Frames(60);
        if (results) {
            GameManager* gm = GameManager::instance.get();
            gm->HitHazard();
            Frames(int((gm->deathScreenDelay + 1.0f) * 60.0f));
            gm->MoveToGameOverScreen();
            Frames(180);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0 / 60.0);
    }
};

void UiFrame(benchmark::State& state, bool results) {
    Quiet quiet;
    Scene scene(results);
    size_t items = 0;
    for (auto _ : state) {
        items = dv::ui::Canvas::BuildDrawList().size();
        dv::ui::EventSystem::Process();
        benchmark::DoNotOptimize(items);
    }
    state.counters["draw_items"] = double(items);
}

void BM_ScreensHudFrame(benchmark::State& state) { UiFrame(state, false); }
void BM_ScreensResultsFrame(benchmark::State& state) { UiFrame(state, true); }

BENCHMARK(BM_ScreensHudFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreensResultsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
