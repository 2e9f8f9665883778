// UI costs per frame: laying out a screen of 500 widgets and hit-testing the pointer on it,
// alone and as the event system's whole frame (layout, hit test, press and drag dispatch).
#include "support/EngineFixture.h"

#include "platform/engine/ui/Ui.h"

#include <benchmark/benchmark.h>

using namespace dv;

namespace {

struct Quiet {
    Quiet() { Log::SetQuiet(true); }
    ~Quiet() { Log::SetQuiet(false); }
};

// 50 panels in a 10 x 5 grid, each holding 9 buttons (with an image and a label): 500 widgets
// (panels included), about 1000 graphics, three levels deep.
ui::Canvas* BuildScreen() {
    auto* canvas = GameObject::Create("Canvas")->AddComponent<ui::Canvas>();
    for (int p = 0; p < 50; ++p) {
        ui::RectTransform* panel = ui::RectTransform::Create("Panel", canvas->transform());
        panel->anchorMin = {static_cast<float>(p % 10) / 10.0f, static_cast<float>(p / 10) / 5.0f};
        panel->anchorMax = {static_cast<float>(p % 10 + 1) / 10.0f, static_cast<float>(p / 10 + 1) / 5.0f};
        panel->sizeDelta = {-8.0f, -8.0f};
        panel->gameObject()->AddComponent<ui::Image>();
        panel->gameObject()->AddComponent<ui::Button>();
        for (int b = 0; b < 9; ++b) {
            ui::RectTransform* rt = ui::RectTransform::Create("Button", panel->transform());
            rt->anchorMin = {static_cast<float>(b % 3) / 3.0f, static_cast<float>(b / 3) / 3.0f};
            rt->anchorMax = {static_cast<float>(b % 3 + 1) / 3.0f, static_cast<float>(b / 3 + 1) / 3.0f};
            rt->sizeDelta = {-4.0f, -4.0f};
            rt->gameObject()->AddComponent<ui::Image>();
            rt->gameObject()->AddComponent<ui::Button>()->onClick.AddListener([] {});
            ui::RectTransform* label = ui::RectTransform::Create("Label", rt->transform());
            label->StretchToParent();
            label->gameObject()->AddComponent<ui::Text>()->SetText("Item <sprite=0>");
        }
    }
    return canvas;
}

// A quiet engine on a 1920x1080 screen holding the 500-widget screen, laid out once.
struct ScreenOf500 {
    Quiet quiet;
    test::TempDir dir;
    Engine engine{[this] {
        Screen::SetSize(1920, 1080);
        return EngineConfig{.dataDir = dir.path(), .seed = 1, .logToFile = false};
    }()};
    ScreenOf500() {
        BuildScreen();
        engine.Frame(1.0 / 60.0);
    }
};

void BM_UiLayout500(benchmark::State& state) {
    ScreenOf500 screen;
    size_t drawn = 0;
    for (auto _ : state) {
        drawn = ui::Canvas::BuildDrawList().size();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["graphics"] = static_cast<double>(drawn);
}
BENCHMARK(BM_UiLayout500)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutAndHitTest500(benchmark::State& state) {
    ScreenOf500 screen;
    float x = 0.0f;
    for (auto _ : state) {
        // Lays out every widget and finds the top-most one under the pointer.
        x = x > 1900.0f ? 3.0f : x + 37.0f;
        benchmark::DoNotOptimize(ui::EventSystem::HitTest({x, 540.0f}));
    }
}
BENCHMARK(BM_UiLayoutAndHitTest500)->Unit(benchmark::kMicrosecond);

void BM_UiDispatchFrame500(benchmark::State& state) {
    ScreenOf500 screen;
    int frame = 0;
    for (auto _ : state) {
        // A press, a short hold and a release, over and over, with the pointer moving (feeding
        // and latching the pointer costs next to nothing beside the dispatch).
        const int phase = frame++ % 4;
        Input::FeedPrimary(phase < 2, {100.0f + static_cast<float>(frame % 17) * 97.0f,
                                       300.0f + static_cast<float>(frame % 5) * 100.0f});
        Input::BeginFrame();
        ui::EventSystem::Process();
    }
}
BENCHMARK(BM_UiDispatchFrame500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
