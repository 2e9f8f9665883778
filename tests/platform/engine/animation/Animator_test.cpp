// The animator's state machine: parameters, transitions, exit times, state hooks, Play.
#include "platform/engine/animation/Animator.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace dv;
using namespace dv::test;
using ::testing::ElementsAre;
using Mode = AnimatorConditionMode;

namespace {

// Writes "enter X" / "exit X" for each call, into a list the test owns.
class StateLog : public StateMachineBehaviour {
public:
    explicit StateLog(std::vector<std::string>& lines) : lines_(lines) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& info) override { lines_.push_back("enter " + info.name); }
    void OnStateExit(Animator&, const AnimatorStateInfo& info) override { lines_.push_back("exit " + info.name); }

private:
    std::vector<std::string>& lines_;
};

// The two hooks game content puts on states: clear a named boolean, reset a trigger.
class ClearBool : public StateMachineBehaviour {
public:
    std::string m_boolName;
    void OnStateEnter(Animator& a, const AnimatorStateInfo&) override { a.SetBool(m_boolName, false); }
};
class ResetOpen : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& a, const AnimatorStateInfo&) override { a.ResetTrigger("open"); }
};

class AnimatorTest : public EngineFixture {
protected:
    AnimatorTest() { frameTime = 0.1; }  // round numbers of normalised time per frame
    Animator* Make(std::shared_ptr<AnimatorController> c) {
        auto* go = GameObject::Create("Model");
        auto* a = go->AddComponent<Animator>();
        a->SetController(std::move(c));
        return a;
    }
    std::vector<std::string> log;
};

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumedUnusedTriggerWaits) {
    auto c = std::make_shared<AnimatorController>("Banner");
    c->AddTrigger("Appear").AddTrigger("Unused");
    c->AddState("Hidden");
    c->AddState("Shown");
    c->AddTransition("Hidden", "Shown").When("Appear");
    c->AddTransition("Shown", "Hidden").When("Appear");
    auto* a = Make(c);
    Step();
    EXPECT_EQ(a->currentStateName(), "Hidden");

    a->SetTrigger("Appear");
    a->SetTrigger("Unused");
    Step(3);  // consumed by the first transition, so it does not also send the banner back
    EXPECT_EQ(a->currentStateName(), "Shown");
    EXPECT_FALSE(a->GetBool("Appear"));
    EXPECT_TRUE(a->GetBool("Unused"));  // no transition took it: it stays set

    a->SetTrigger("Appear");
    a->ResetTrigger("Appear");
    Step();
    EXPECT_EQ(a->currentStateName(), "Shown");
}

struct ConditionCase {
    const char* what;
    AnimatorControllerParameterType type;
    Mode mode;
    float threshold;
    float value;  // written as the parameter's kind
    bool fires;
};

class ConditionTest : public AnimatorTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, TransitionFollowsCondition) {
    const ConditionCase& k = GetParam();
    auto c = std::make_shared<AnimatorController>();
    switch (k.type) {
        case AnimatorControllerParameterType::BOOL: c->AddBool("p", k.mode == Mode::IF_NOT); break;
        case AnimatorControllerParameterType::FLOAT: c->AddFloat("p", 0.0f); break;
        case AnimatorControllerParameterType::INT: c->AddInt("p", 0); break;
        case AnimatorControllerParameterType::TRIGGER: c->AddTrigger("p"); break;
    }
    c->AddState("A");
    c->AddState("B");
    c->AddTransition("A", "B").When("p", k.mode, k.threshold);
    auto* a = Make(c);
    Step();
    ASSERT_EQ(a->currentStateName(), "A") << k.what << ": fired on defaults";
    switch (k.type) {
        case AnimatorControllerParameterType::BOOL: a->SetBool("p", k.value != 0.0f); break;
        case AnimatorControllerParameterType::FLOAT: a->SetFloat("p", k.value); break;
        case AnimatorControllerParameterType::INT:
            a->SetInteger("p", static_cast<int>(k.value));
            EXPECT_EQ(a->GetInteger("p"), static_cast<int>(k.value));
            break;
        case AnimatorControllerParameterType::TRIGGER:
            if (k.value != 0.0f) a->SetTrigger("p");
            break;
    }
    Step();
    EXPECT_EQ(a->currentStateName(), k.fires ? "B" : "A") << k.what;
}

using T = AnimatorControllerParameterType;
INSTANTIATE_TEST_SUITE_P(Modes, ConditionTest,
                         ::testing::Values(ConditionCase{"bool true", T::BOOL, Mode::IF, 0, 1, true},
                                           ConditionCase{"bool stays false", T::BOOL, Mode::IF, 0, 0, false},
                                           ConditionCase{"bool cleared", T::BOOL, Mode::IF_NOT, 0, 0, true},
                                           ConditionCase{"float above", T::FLOAT, Mode::GREATER, 0.5f, 0.6f, true},
                                           ConditionCase{"float equal is not above", T::FLOAT, Mode::GREATER, 0.5f,
                                                         0.5f, false},
                                           ConditionCase{"float below", T::FLOAT, Mode::LESS, -0.1f, -0.2f, true},
                                           ConditionCase{"int equal", T::INT, Mode::EQUALS, 3, 3, true},
                                           ConditionCase{"int not equal", T::INT, Mode::EQUALS, 3, 2, false},
                                           ConditionCase{"int differs", T::INT, Mode::NOT_EQUAL, 0, 1, true},
                                           ConditionCase{"int above", T::INT, Mode::GREATER, 2, 3, true},
                                           ConditionCase{"trigger set", T::TRIGGER, Mode::IF, 0, 1, true},
                                           ConditionCase{"trigger not set", T::TRIGGER, Mode::IF, 0, 0, false}));

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayThrough) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("go");
    c->AddState("Jump", /*length=*/0.5f, /*loop=*/false);
    c->AddState("Run", 1.0f);
    c->AddState("Land", 1.0f);
    c->AddTransition("Jump", "Run").ExitTime(1.0f);
    // Below 1 the exit point recurs each loop: a condition that holds later waits for the next pass.
    c->AddTransition("Run", "Land").ExitTime(0.5f).When("go");
    auto* a = Make(c);
    Step(5);  // 0.5 s: the jump has played through in the fifth update
    EXPECT_EQ(a->currentStateName(), "Run");

    Step(7);  // Run at 0.7: its exit point 0.5 passed with "go" false
    a->SetBool("go", true);
    Step(7);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_NEAR(a->normalizedTime(), 1.4f, 1e-4f);
    Step();  // 1.5: the next pass's exit point
    EXPECT_EQ(a->currentStateName(), "Land");
}

TEST_F(AnimatorTest, AnyStateTransitionWinsAndDoesNotRestartItsTarget) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("dead").AddTrigger("next");
    c->AddState("Idle");
    c->AddState("Walk");
    c->AddState("Dead");
    c->AddTransition("Idle", "Walk").When("next");
    c->AddAnyStateTransition("Dead").When("dead");
    auto* a = Make(c);
    Step();
    a->SetTrigger("next");
    a->SetBool("dead", true);
    Step();
    EXPECT_EQ(a->currentStateName(), "Dead");
    EXPECT_TRUE(a->GetBool("next"));  // the state's own transition did not fire, so its trigger waits
    Step(4);
    EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4f);  // still the same entry: not restarted every frame
}

TEST_F(AnimatorTest, StateHooksRunOncePerEntry) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("go").AddTrigger("back");
    c->AddState("A").AddBehaviour<StateLog>(log);
    c->AddState("B").AddBehaviour<StateLog>(log);
    c->AddTransition("A", "B").When("go");
    c->AddTransition("B", "A").When("back");
    auto* a = Make(c);
    Step(3);
    a->SetTrigger("go");
    Step(3);
    a->SetTrigger("back");
    Step(3);
    a->Play("A");  // restarting the current state is a new entry
    EXPECT_THAT(log, ElementsAre("enter A", "exit A", "enter B", "exit B", "enter A", "exit A", "enter A"));
}

TEST_F(AnimatorTest, EnterHooksClearABoolAndResetATrigger) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Clicked").AddTrigger("open");
    c->AddState("Closed");
    auto& opened = c->AddState("Opened");
    opened.AddBehaviour<ClearBool>()->m_boolName = "Clicked";
    opened.AddBehaviour<ResetOpen>();
    c->AddTransition("Closed", "Opened").When("Clicked");
    auto* a = Make(c);
    Step();
    a->SetBool("Clicked", true);
    a->SetTrigger("open");
    Step();
    EXPECT_EQ(a->currentStateName(), "Opened");
    EXPECT_FALSE(a->GetBool("Clicked"));
    EXPECT_FALSE(a->GetBool("open"));
}

TEST_F(AnimatorTest, PlayJumpsNowAndStartsAtTheGivenTime) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle").AddBehaviour<StateLog>(log);
    c->AddState("Death Screen GameOver", 2.0f).AddBehaviour<StateLog>(log);
    auto* a = Make(c);
    Step();
    a->Play("Death Screen GameOver", 0.25f);
    EXPECT_EQ(a->currentStateName(), "Death Screen GameOver");
    EXPECT_EQ(a->normalizedTime(), 0.25f);
    EXPECT_THAT(log, ElementsAre("enter Idle", "exit Idle", "enter Death Screen GameOver"));
    Step(2);  // 0.2 s of a 2 s state
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Death Screen GameOver"));
    EXPECT_NEAR(info.normalizedTime, 0.35f, 1e-4f);
    EXPECT_NEAR(info.PoseTime(), 0.7f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("walking").AddFloat("speed");
    c->AddState("Idle");
    auto* a = Make(c);
    LogCapture capture;
    a->SetBool("running", true);
    a->SetBool("running", true);
    a->SetFloat("walking", 1.0f);  // exists, but is a bool
    a->Play("Fly");
    EXPECT_FALSE(a->GetBool("running"));
    EXPECT_EQ(capture.Count(LogLevel::WARNING), 3);  // "running" once for all calls, "walking" as a float, "Fly"
    EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "'running' does not exist"));
    EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "'Fly' does not exist"));
    EXPECT_FALSE(a->GetBool("walking"));
    Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AdvancesOnScaledTimeTimesSpeedAndNotWhenDisabled) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Loop", 2.0f);
    auto* a = Make(c);
    Step(4);  // 0.4 s of 2 s
    EXPECT_NEAR(a->normalizedTime(), 0.2f, 1e-4f);
    a->speed = 2.0f;
    Step(1);
    EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4f);
    Time::SetTimeScale(0.0f);
    Step(3);
    EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4f);
    a->useUnscaledTime = true;
    Step(1);
    EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4f);
    a->keepStateOnDisable = true;
    a->SetEnabled(false);
    Step(5);
    EXPECT_NEAR(a->normalizedTime(), 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, DeactivationRewindsUnlessKeptButKeepsValuesSetWhileInactive) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("isPlaying").AddBool("noAds");
    c->AddState("Closed").AddBehaviour<StateLog>(log);
    c->AddState("Open").AddBehaviour<StateLog>(log);
    c->AddTransition("Closed", "Open").When("isPlaying");
    auto* a = Make(c);
    a->SetBool("isPlaying", true);
    Step(2);
    ASSERT_EQ(a->currentStateName(), "Open");

    a->gameObject()->SetActive(false);
    EXPECT_EQ(a->currentStateName(), "Closed");
    EXPECT_FALSE(a->GetBool("isPlaying"));
    a->SetBool("noAds", true);
    a->gameObject()->SetActive(true);
    Step();
    EXPECT_TRUE(a->GetBool("noAds"));
    EXPECT_THAT(log, ElementsAre("enter Closed", "exit Closed", "enter Open", "enter Closed"));

    a->keepStateOnDisable = true;
    a->SetBool("isPlaying", true);
    Step();
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(a->currentStateName(), "Open");
}

TEST_F(AnimatorTest, FaultyTransitionsAreReportedAndTheRestRuns) {
    auto c = std::make_shared<AnimatorController>("Broken");
    c->AddBool("b").AddFloat("f");
    c->AddState("A");
    c->AddState("B");
    c->AddTransition("A", "Nowhere").When("b");
    c->AddTransition("A", "B").When("missing");
    c->AddTransition("A", "B").When("f", Mode::IF);  // a float cannot be tested as true/false
    c->AddTransition("A", "B");                      // neither a condition nor an exit time
    c->AddTransition("A", "B").When("b");
    LogCapture capture;
    auto* a = Make(c);
    EXPECT_EQ(capture.Count(LogLevel::ERROR), 4);
    EXPECT_TRUE(capture.Contains(LogLevel::ERROR, "'Nowhere'"));
    Step(2);
    EXPECT_EQ(a->currentStateName(), "A");
    a->SetBool("b", true);
    Step();
    EXPECT_EQ(a->currentStateName(), "B");
}

}  // namespace
