// The menu's training button: the first press only arms it, the second stores the tutorial
// flag, plays (the run scene loads) and says so, in that order.
#include "frontend/MainMenu.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/animation/Animator.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

class TrainingButtonTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AnalyticsService::SetCurrent(analytics);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        dv::SceneManager::Register("Run", 0, [] { dv::GameObject::Create("run"); });
    }
    void TearDown() override {
        dv::AnalyticsService::SetCurrent(nullptr);
        EngineFixture::TearDown();
    }
    void BuildMenu(bool withFade) {
        Build([&] {
            dv::GameObject* go = dv::GameObject::Create("GameManager");
            gm = go->AddComponent<GameManager>();
            gm->isOnGamplay = false;
            if (withFade) gm->fadeScreen = dv::GameObject::Create("Fade");
            auto states = std::make_shared<dv::AnimatorController>("Training");
            states->AddBool("Clicked");
            states->AddState("Closed");
            button = dv::GameObject::Create("TrainingButton")->AddComponent<dv::Animator>();
            button->SetController(states);
            gm->trainingButton = button;
            menu = dv::GameObject::Create("Menu")->AddComponent<MainMenu>();
            menu->introLoading = true;  // no carousel to set up here
            menu->levelToLoad = "Run";
        });
        Step();
    }
    std::shared_ptr<dv::RecordingAnalytics> analytics = std::make_shared<dv::RecordingAnalytics>();
    GameManager* gm = nullptr;
    MainMenu* menu = nullptr;
    dv::Animator* button = nullptr;
};

TEST_F(TrainingButtonTest, TheFirstPressArmsAndTheSecondStartsTheTutorialRun) {
    for (bool withFade : {false, true}) {
        SCOPED_TRACE(withFade ? "with a fade screen" : "without");
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        analytics->Clear();
        BuildMenu(withFade);
        gm->EnableTutorial();
        EXPECT_TRUE(button->GetBool("Clicked"));
        EXPECT_FALSE(gm->isTutorial);
        EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 0);
        EXPECT_TRUE(analytics->EventNames().empty());
        Step();
        EXPECT_EQ(dv::SceneManager::GetActiveScene().name, "") << "armed only";

        gm->EnableTutorial();
        EXPECT_TRUE(gm->isTutorial);
        EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 1);
        EXPECT_EQ(button->GetBool("Clicked"), withFade);
        EXPECT_THAT(analytics->EventNames(), ::testing::ElementsAre("menu_played_button", "tutorial_button"));
        Step();
        EXPECT_EQ(dv::SceneManager::GetActiveScene().name, "Run");
        StartEngine();
        dv::AnalyticsService::SetCurrent(analytics);
        dv::SceneManager::Register("Run", 0, [] { dv::GameObject::Create("run"); });
    }
}

}  // namespace
