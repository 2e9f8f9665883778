// One frame of many animators: each tests its transitions (conditions and exit times) and
// advances its state, as the run's characters, zombies and banners do every frame.
#include "platform/engine/animation/Animator.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

using namespace dv;

namespace {

void BM_AnimatorFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    auto c = std::make_shared<AnimatorController>("Runner");
    c->AddBool("running").AddFloat("speed").AddTrigger("Jump").AddInt("lane");
    c->AddState("Idle");
    c->AddState("Run");
    c->AddState("Jump", 0.6f, false);
    c->AddTransition("Idle", "Run").When("running");
    c->AddTransition("Run", "Idle").When("running", AnimatorConditionMode::IF_NOT);
    c->AddTransition("Run", "Jump").When("Jump");
    c->AddTransition("Jump", "Run").ExitTime(1.0f);
    c->AddAnyStateTransition("Idle").When("lane", AnimatorConditionMode::EQUALS, 7.0f);
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto* a = GameObject::Create("m")->AddComponent<Animator>();
        a->SetController(c);
        a->SetBool("running", true);
        animators.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0)
            for (Animator* a : animators) a->SetTrigger("Jump");
        engine.Frame(1.0 / 60.0);
    }
    int running = 0;
    for (Animator* a : animators) running += a->currentStateName() != "Idle";
    state.counters["not_idle"] = running;
    Log::SetQuiet(false);
}
BENCHMARK(BM_AnimatorFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
