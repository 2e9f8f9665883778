// Fixed steps, time scale, routines and delayed calls.
#include "platform/engine/Scheduler.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace dv;
using namespace dv::test;

namespace {

class TimeTest : public EngineFixture {};

struct StepCounter : Component {
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

struct FixedCase {
    double frameTime;
    float timeScale;
    int frames;
    int expectedSteps;
    const char* what;
};

TEST_F(TimeTest, FixedStepsFollowScaledFrameTime) {
    const FixedCase cases[] = {
        {1.0 / 60.0, 1.0f, 60, 50, "1 s of game time is 50 steps of 0.02 s"},
        {1.0 / 60.0, 0.25f, 60, 12, "a quarter of the time, a quarter of the steps (12.5 rounded down)"},
        {1.0 / 60.0, 0.0f, 60, 0, "no steps while time stands still"},
        {0.5, 1.0f, 2, 16, "a long frame is capped at 1/3 s, then at 8 steps per frame"},
    };
    for (const FixedCase& c : cases) {
        StartEngine();
        frameTime = c.frameTime;
        auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
        Time::SetTimeScale(c.timeScale);
        Step(c.frames);
        EXPECT_EQ(counter->fixedSteps, c.expectedSteps) << c.what;
    }
}

TEST_F(TimeTest, DeltaTimeIsScaledAndCapped) {
    frameTime = 1.0;
    Step();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0);
    Time::SetTimeScale(0.0f);
    Step();
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Time::time()), 1.0f / 3.0f);
}

struct Waiter : Component {
    std::vector<std::string> log;
    Routine GameWait() {
        co_await WaitForSeconds(1.0);
        log.push_back("game");
    }
    Routine RealWait() {
        co_await WaitForSecondsRealtime(1.0);
        log.push_back("real");
    }
    Routine Forever() {
        for (;;) {
            co_await WaitForSeconds(0.1);
            log.push_back("tick");
        }
    }
    void Late() { log.push_back("late"); }
};

TEST_F(TimeTest, GameTimeWaitsStandStillWhileTimeScaleIsZero) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->GameWait());
    w->StartCoroutine(w->RealWait());
    Time::SetTimeScale(0.0f);
    Simulate(2.0);
    EXPECT_THAT(w->log, ::testing::ElementsAre("real"));
    Time::SetTimeScale(1.0f);
    Simulate(1.1);
    EXPECT_THAT(w->log, ::testing::ElementsAre("real", "game"));
}

TEST_F(TimeTest, RoutineStoppedByNameNeverResumes) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine("Forever", w->Forever());
    Simulate(0.35);
    const size_t ticks = w->log.size();
    EXPECT_EQ(ticks, 3u);
    w->StopCoroutine("Forever");
    Simulate(1.0);
    EXPECT_EQ(w->log.size(), ticks);
}

TEST_F(TimeTest, StopAllCoroutinesEndsEveryRoutineOfTheComponentOnly) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    auto* other = GameObject::Create("other")->AddComponent<Waiter>();
    w->StartCoroutine("Forever", w->Forever());
    w->StartCoroutine(w->GameWait());
    other->StartCoroutine(other->Forever());
    Simulate(0.15);
    w->StopAllCoroutines();
    const size_t seen = w->log.size();
    Simulate(1.5);
    EXPECT_EQ(w->log.size(), seen) << "neither the named routine nor the wait came back";
    EXPECT_GT(other->log.size(), seen) << "another component's routine runs on";
}

TEST_F(TimeTest, RoutineOfADestroyedObjectNeverResumes) {
    auto* go = GameObject::Create("w");
    auto* w = go->AddComponent<Waiter>();
    std::vector<std::string>* log = &w->log;  // the component dies; keep a copy of what it saw
    int resumed = 0;
    struct Owner : Component {
        int* counter = nullptr;
        Routine Count() {
            for (;;) {
                co_await WaitForNextFrame();
                ++*counter;
            }
        }
    };
    auto* o = go->AddComponent<Owner>();
    o->counter = &resumed;
    o->StartCoroutine(o->Count());
    Step(3);
    EXPECT_EQ(resumed, 3);
    (void)log;
    Destroy(go);
    Step();  // the object lives out this frame
    const int atDestruction = resumed;
    Step(5);
    EXPECT_EQ(resumed, atDestruction);
    EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(TimeTest, DelayedCallsRunOnGameTimeAndCanBeCancelled) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->Invoke(&Waiter::Late, 0.5);
    EXPECT_TRUE(w->IsInvoking(&Waiter::Late));
    w->CancelInvoke(&Waiter::Late);
    EXPECT_FALSE(w->IsInvoking(&Waiter::Late));
    Simulate(1.0);
    EXPECT_TRUE(w->log.empty());
    w->Invoke(&Waiter::Late, 0.5);
    Time::SetTimeScale(0.0f);
    Simulate(1.0);
    EXPECT_TRUE(w->log.empty()) << "delayed calls wait in game time";
    Time::SetTimeScale(1.0f);
    Simulate(0.6);
    EXPECT_THAT(w->log, ::testing::ElementsAre("late"));
}

TEST_F(TimeTest, RepeatingCallsRunAtTheirRateUntilCancelled) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->InvokeRepeating(&Waiter::Late, 0.5, 0.25);
    Simulate(0.45);
    EXPECT_TRUE(w->log.empty()) << "the first call waits its delay";
    Simulate(0.6);  // 1.05 s: calls at 0.5, 0.75 and 1.0
    EXPECT_EQ(w->log.size(), 3u);
    EXPECT_TRUE(w->IsInvoking(&Waiter::Late));
    w->CancelInvoke(&Waiter::Late);
    Simulate(1.0);
    EXPECT_EQ(w->log.size(), 3u);
    EXPECT_FALSE(w->IsInvoking(&Waiter::Late));
}

TEST_F(TimeTest, RoutinesWaitForConditionsEndOfFrameAndOtherRoutines) {
    struct Seq : Component {
        std::vector<std::string> log;
        bool go = false;
        Routine Inner() {
            co_await WaitForSeconds(0.2);
            log.push_back("inner done");
        }
        Routine Outer() {
            co_await WaitUntil([this] { return go; });
            log.push_back("condition");
            co_await StartCoroutine(Inner());
            log.push_back("after inner");
            co_await WaitForEndOfFrame();
            log.push_back("end of frame");
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Seq>();
    s->StartCoroutine(s->Outer());
    Step(5);
    EXPECT_TRUE(s->log.empty());
    s->go = true;
    Simulate(0.5);
    EXPECT_THAT(s->log, ::testing::ElementsAre("condition", "inner done", "after inner", "end of frame"));
}

TEST_F(TimeTest, RandomRangesAtTheirEdges) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    bool seen[3] = {};
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the upper end is excluded";
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(2.0f, 1.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f) << "float ranges include both ends in either order";
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    Random::InitState(99);
    const int a = Random::Range(0, 1000000);
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a) << "a seed replays";
}

TEST_F(TimeTest, EventListenersChangedDuringInvocation) {
    Event<> e;
    std::vector<int> calls;
    Event<>::Token second = 0;
    e.AddListener([&] {
        calls.push_back(1);
        e.RemoveListener(second);
        e.AddListener([&] { calls.push_back(3); });
    });
    second = e.AddListener([&] { calls.push_back(2); });
    e.Invoke();
    EXPECT_THAT(calls, ::testing::ElementsAre(1)) << "removed during the call: not called; added: waits";
    calls.clear();
    e.Invoke();
    EXPECT_THAT(calls, ::testing::ElementsAre(1, 3));
}

TEST_F(TimeTest, EventListenerByMemberIsRemovedAndSkippedOnceDestroyed) {
    struct Target : Component {
        int hits = 0;
        void Hit() { ++hits; }
    };
    Event<> e;
    auto* t = GameObject::Create("t")->AddComponent<Target>();
    e.AddListener(t, &Target::Hit);
    e.Invoke();
    e.RemoveListener(t, &Target::Hit);
    e.Invoke();
    EXPECT_EQ(t->hits, 1);
    e.AddListener(t, &Target::Hit);
    DestroyImmediate(t->gameObject());
    e.Invoke();  // must not touch the freed component
    EXPECT_EQ(e.listenerCount(), 1);
}

}  // namespace
