// The small presentation behaviours: the fade-out curtain, the idle gesture loop and the two
// animation-state hooks.
#include "camera/AnimationSetBool.h"
#include "camera/FadeoutBlack.h"
#include "camera/ResetStats.h"
#include "camera/SetDancing.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Image.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace dv;

namespace {

class PresentationTest : public test::EngineFixture {};

TEST_F(PresentationTest, FadeoutBlackWaitsHalfASecondThenClearsInHalfASecond) {
    auto* curtain = GameObject::Create("Curtain");
    auto* image = curtain->AddComponent<ui::Image>();
    image->color = {0, 0, 0, 1};
    auto* fade = curtain->AddComponent<FadeoutBlack>();
    fade->blackScreen = image;
    fade->waitToFade = 0.5f;
    fade->fadeSpeed = 2.0f;

    Simulate(0.45);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "opaque while waiting";
    Simulate(0.3);  // 0.75 s: a quarter second into the fade
    EXPECT_NEAR(image->color.a, 0.5f, 2.5f / 60.0f);
    EXPECT_TRUE(curtain->activeSelf());
    Simulate(0.3);  // 1.05 s
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FALSE(curtain->activeSelf()) << "switched itself off once clear";
    EXPECT_EQ(image->color.r, 0.0f) << "the colour is kept";

    // Back on while clear and done waiting: off again in the first frame.
    curtain->SetActive(true);
    Step(1);
    EXPECT_FALSE(curtain->activeSelf());
}

// Records when each gesture state is entered.
struct GestureLog {
    std::vector<std::pair<std::string, double>> entries;
};

class RecordEntry : public StateMachineBehaviour {
public:
    explicit RecordEntry(std::shared_ptr<GestureLog> log) : log_(std::move(log)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& info) override {
        log_->entries.emplace_back(info.name, Time::time());
    }

private:
    std::shared_ptr<GestureLog> log_;
};

class SetDancingTest : public test::EngineFixture {
protected:
    SetDancing* MakeDancer(bool mainMenu) {
        auto controller = std::make_shared<AnimatorController>("Idle Gestures");
        controller->AddState("Idle");
        for (const char* g : {"Win", "Wave", "Yes", "Dance"}) {
            controller->AddTrigger(g);
            controller->AddState(g, 1.0f, false).AddBehaviour<RecordEntry>(log);
            controller->AddAnyStateTransition(g).When(g).canTransitionToSelf = true;
        }
        SetDancing* dancer = nullptr;
        Build([&] {
            auto* model = GameObject::Create("Model");
            dancer = model->AddComponent<SetDancing>();
            dancer->mainMenu = mainMenu;
            auto* rig = GameObject::Create("Rig", model->transform());
            rig->AddComponent<Animator>()->SetController(controller);
        });
        return dancer;
    }
    std::shared_ptr<GestureLog> log = std::make_shared<GestureLog>();
};

TEST_F(SetDancingTest, FirstGestureAtOnceOrAfterASecondInTheMenu) {
    struct Case {
        bool mainMenu;
        double firstAt;
    };
    for (const Case c : {Case{false, 0.0}, Case{true, 1.0}}) {
        StartEngine();
        log->entries.clear();
        SetDancing* dancer = MakeDancer(c.mainMenu);
        Simulate(c.firstAt + 0.05);
        ASSERT_EQ(log->entries.size(), 1u) << "mainMenu " << c.mainMenu;
        EXPECT_NEAR(log->entries[0].second, c.firstAt, 2.5 / 60.0) << "mainMenu " << c.mainMenu;
        EXPECT_EQ(log->entries[0].first, dancer->_playAnim[static_cast<size_t>(dancer->i)]);
        // The next one comes animDuration (5) seconds later.
        Simulate(5.0);
        ASSERT_EQ(log->entries.size(), 2u);
        EXPECT_NEAR(log->entries[1].second - log->entries[0].second, 5.0, 2.5 / 60.0);
    }
}

TEST_F(SetDancingTest, DeactivatingEndsTheLoopAndEnablingStartsANewOne) {
    SetDancing* dancer = MakeDancer(false);
    Simulate(11.0);
    EXPECT_EQ(log->entries.size(), 3u);  // at 0, 5 and 10 s
    dancer->gameObject()->SetActive(false);
    Simulate(12.0);
    EXPECT_EQ(log->entries.size(), 3u);
    dancer->gameObject()->SetActive(true);
    Step(2);
    EXPECT_EQ(log->entries.size(), 4u) << "a new loop, its first gesture at once";
}

TEST_F(SetDancingTest, OffAndOnAgainBeforeTheMenusFirstGestureRunsOneLoop) {
    SetDancing* dancer = MakeDancer(true);
    Simulate(0.5);
    dancer->gameObject()->SetActive(false);
    Simulate(0.1);
    dancer->gameObject()->SetActive(true);  // at 0.6 s: the first gesture is due at 1.6 s
    Simulate(1.1);
    ASSERT_EQ(log->entries.size(), 1u) << "the first enabling's delayed start was cancelled";
    EXPECT_NEAR(log->entries[0].second, 1.6, 2.5 / 60.0);
    Simulate(5.0);
    EXPECT_EQ(log->entries.size(), 2u) << "one gesture every 5 s, not two";
}

TEST_F(SetDancingTest, DrawsEveryGestureAndRepeatsSome) {
    SetDancing* dancer = MakeDancer(false);
    dancer->animDuration = 1;
    Simulate(60.0);
    std::vector<std::string> seen;
    bool repeated = false;
    for (size_t k = 0; k < log->entries.size(); ++k) {
        if (std::find(seen.begin(), seen.end(), log->entries[k].first) == seen.end())
            seen.push_back(log->entries[k].first);
        if (k > 0 && log->entries[k].first == log->entries[k - 1].first) repeated = true;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(repeated) << "the same gesture may come twice in a row";
}

TEST_F(PresentationTest, StateHooksClearTheirBooleanAndTheOpenTrigger) {
    auto controller = std::make_shared<AnimatorController>("Panel");
    controller->AddBool("openShop");
    controller->AddTrigger("open");
    controller->AddTrigger("go");
    controller->AddState("Shown");
    AnimatorState& hidden = controller->AddState("Hidden");
    hidden.AddBehaviour<AnimationSetBool>()->m_boolName = "openShop";
    hidden.AddBehaviour<ResetStats>();
    controller->AddTransition("Shown", "Hidden").When("go");
    auto* anim = GameObject::Create("Panel")->AddComponent<Animator>();
    anim->SetController(controller);
    Step(1);
    anim->SetBool("openShop", true);
    anim->SetTrigger("open");
    anim->SetTrigger("go");
    Step(1);
    ASSERT_EQ(anim->currentStateName(), "Hidden");
    EXPECT_FALSE(anim->GetBool("openShop"));
    EXPECT_FALSE(anim->GetBool("open"));
}

}  // namespace
