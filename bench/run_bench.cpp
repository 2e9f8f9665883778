// The run's per-frame work: the run controller's, the runner's and the fear bar's Update together,
// on a moving run scene (runner on the ground with his body and capsules, HUD labels, fear bar,
// save-me bar). The goal is under 5 us per frame.
#include "achievements/AchievementManager.h"
#include "achievements/AchievementUnlock.h"
#include "content/run/RunContent.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "run/RunSettings.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

namespace {

struct Quiet {
    Quiet() { dv::Log::SetQuiet(true); }
    ~Quiet() { dv::Log::SetQuiet(false); }
};

std::shared_ptr<dv::AnimatorController> Controller(const char* name, std::initializer_list<const char*> bools) {
    auto c = std::make_shared<dv::AnimatorController>(name);
    for (const char* b : bools) c->AddBool(b);
    c->AddState("Idle");
    return c;
}

struct RunScene {
    GameManager* gm = nullptr;
    PlayerController* runner = nullptr;
    FearSystem* fear = nullptr;

    explicit RunScene(dv::Engine& engine) {
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        // The game's tuning, with a fear bar that never drains, so the run lives through every iteration.
        RunSettings settings = content::RunContentSettings::Tuned();
        settings.fear.Set(&FearSystem::decreaseAmount, 0.0f);
        engine.BeginBatch();
        dv::GameObject* ground = dv::GameObject::Create("Ground");
        ground->layer = RUN_LAYER_GROUND;
        ground->transform()->SetPosition({-1.75f, -0.5f, 0.0f});
        ground->AddComponent<dv::BoxCollider>()->SetSize({12.0f, 1.0f, 200.0f});

        dv::GameObject* r = dv::GameObject::Create("Runner");
        auto* body = r->AddComponent<dv::Rigidbody>();
        body->constraints = dv::RigidbodyConstraints::FREEZE_ROTATION;
        for (bool isTrigger : {false, true}) {
            auto* capsule = r->AddComponent<dv::CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            capsule->SetCenter({0.0f, 0.83f, 0.0f});
            capsule->SetTrigger(isTrigger);
        }
        auto* anim = r->AddComponent<dv::Animator>();
        anim->SetController(
            Controller("Runner", {"walking", "onGround", "isSliding", "jump1", "jump2", "jump3", "jump4"}));
        runner = r->AddComponent<PlayerController>();
        settings.player.ApplyTo(*runner);
        runner->theRB = body;
        runner->anim = anim;
        runner->molderHolder = dv::GameObject::Create("ModelHolder", r->transform())->transform();

        dv::GameObject* g = dv::GameObject::Create("GameManager");
        gm = g->AddComponent<GameManager>();
        settings.gameManager.ApplyTo(*gm);
        gm->thePlayer = runner;
        runner->theGM = gm;
        gm->coinsText = dv::GameObject::Create("Coins")->AddComponent<dv::ui::Text>();
        gm->distanceText = dv::GameObject::Create("Distance")->AddComponent<dv::ui::Text>();
        gm->infectedText = dv::GameObject::Create("Infected")->AddComponent<dv::ui::Text>();
        gm->saveMeBar = dv::GameObject::Create("SaveMe")->AddComponent<dv::ui::Slider>();

        dv::GameObject* f = dv::GameObject::Create("FearBar");
        auto* bar = f->AddComponent<dv::ui::Slider>();
        auto* fearAnim = f->AddComponent<dv::Animator>();
        fearAnim->SetController(Controller("FearBar", {"LowHealth", "LowHealthPartTwo"}));
        fear = f->AddComponent<FearSystem>();
        fear->fearBar = bar;
        fear->anim = fearAnim;
        ApplyFearSettings(*fear, settings);

        dv::GameObject* a = dv::GameObject::Create("Achievements");
        a->AddComponent<AchievementManager>();
        a->AddComponent<AchievementUnlock>();
        engine.EndBatch();

        engine.Frame(1.0 / 60.0);
        dv::Input::FeedPrimary(true, {640, 360});  // the first touch
        engine.Frame(1.0 / 60.0);
        dv::Input::FeedPrimary(false, {640, 360});
        for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60.0);  // landed and running
    }
};

void BM_RunFrameWork(benchmark::State& state) {
    Quiet quiet;
    dv::test::TempDir dir;
    dv::Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    RunScene scene(engine);
    if (!scene.gm->canMove || !scene.runner->onGround) state.SkipWithError("the runner is not running on the ground");
    for (auto _ : state) {
        scene.gm->Update();
        scene.runner->Update();
        scene.fear->Update();
    }
    benchmark::DoNotOptimize(scene.gm->distanceCovered);
}
BENCHMARK(BM_RunFrameWork)->Unit(benchmark::kNanosecond);

// For scale: a whole engine frame of the same scene (input, physics steps, every Update,
// routines, animators).
void BM_RunSceneEngineFrame(benchmark::State& state) {
    Quiet quiet;
    dv::test::TempDir dir;
    dv::Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    RunScene scene(engine);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    benchmark::DoNotOptimize(scene.gm->distanceCovered);
}
BENCHMARK(BM_RunSceneEngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
