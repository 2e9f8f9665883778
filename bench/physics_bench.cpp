// The physics step of a run: the scrolling world's trigger colliders (coins, hazards, people),
// moved by their transforms, and the bodies they pass through. Goal: 300 triggers and 20
// bodies in at most 0.5 ms per step on one core. Run with --benchmark_repetitions=9 and read
// the median.
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace dv;

namespace {

struct Quiet {
    Quiet() { Log::SetQuiet(true); }
    ~Quiet() { Log::SetQuiet(false); }
};

struct Counter : Component {
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

constexpr int SEGMENTS = 10;
constexpr float SEGMENT_LENGTH = 30.0f;
constexpr float SPEED = 12.0f;

// Ten track segments, each a ground tile with its share of trigger colliders in two lanes;
// the bodies stand around the origin where the triggers pass through them.
struct RunScene {
    std::vector<Transform*> segments;
    std::vector<Counter*> counters;

    RunScene(int triggers, int bodies) {
        for (int s = 0; s < SEGMENTS; ++s) {
            GameObject* seg = GameObject::Create("Segment");
            seg->transform()->SetPosition({0, 0, s * SEGMENT_LENGTH});
            segments.push_back(seg->transform());
            GameObject* ground = GameObject::Create("Ground", seg->transform());
            ground->transform()->SetLocalPosition({0, -0.5f, SEGMENT_LENGTH * 0.5f});
            ground->AddComponent<BoxCollider>()->SetSize({8, 1, SEGMENT_LENGTH});
        }
        for (int i = 0; i < triggers; ++i) {
            Transform* seg = segments[static_cast<size_t>(i % SEGMENTS)];
            GameObject* go = GameObject::Create("Coin", seg);
            const int k = i / SEGMENTS;
            go->transform()->SetLocalPosition({(k % 2) ? 1.0f : -1.0f, 0.8f, (k * 0.97f)});
            if (i % 3 == 0) {
                auto* box = go->AddComponent<BoxCollider>();
                box->SetSize({0.8f, 1.6f, 0.4f});
                box->SetTrigger(true);
            } else {
                auto* sphere = go->AddComponent<SphereCollider>();
                sphere->SetRadius(0.35f);
                sphere->SetTrigger(true);
            }
        }
        for (int i = 0; i < bodies; ++i) {
            GameObject* go = GameObject::Create("Body");
            go->transform()->SetPosition({(i % 2) ? 1.0f : -1.0f, 0.0f, 2.0f * (i / 2)});
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->SetRadius(0.3f);
            cap->SetHeight(1.8f);
            cap->SetCenter({0, 0.9f, 0});
            auto* rb = go->AddComponent<Rigidbody>();
            rb->constraints = RigidbodyConstraints::FREEZE_ROTATION;
            counters.push_back(go->AddComponent<Counter>());
        }
    }

    void Scroll(float dt) {
        for (Transform* seg : segments) {
            Vector3 p = seg->localPosition();
            p.z -= SPEED * dt;
            if (p.z < -SEGMENT_LENGTH) p.z += SEGMENTS * SEGMENT_LENGTH;
            seg->SetLocalPosition(p);
        }
    }

    int events() const {
        int n = 0;
        for (const Counter* c : counters) n += c->events;
        return n;
    }
};

// One physics step: sync of every moved collider, Bullet's step, write-back, trigger events.
// Scrolling the ten segment roots is inside the loop; it costs nanoseconds.
void BM_PhysicsStep(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    RunScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const float dt = engine.fixedDeltaTime();
    for (int i = 0; i < 100; ++i) {  // bodies settle on the ground
        scene.Scroll(dt);
        engine.Frame(dt);
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    const int before = scene.events();
    for (auto _ : state) {
        scene.Scroll(dt);
        world.Step(dt);
    }
    state.counters["trigger_events_per_step"] =
        benchmark::Counter(static_cast<double>(scene.events() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)->Args({300, 20})->Unit(benchmark::kMicrosecond);

// The runner's ground test, once per frame.
void BM_CheckSphere(benchmark::State& state) {
    Quiet quiet;
    test::TempDir dir;
    Engine engine({.dataDir = dir.path(), .seed = 1, .logToFile = false});
    RunScene scene(300, 20);
    const float dt = engine.fixedDeltaTime();
    engine.Frame(dt);
    bool any = false;
    for (auto _ : state) {
        scene.Scroll(dt * 0.01f);
        any |= Physics::CheckSphere({1, 0, 0}, 0.2f);
    }
    benchmark::DoNotOptimize(any);
}
BENCHMARK(BM_CheckSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
