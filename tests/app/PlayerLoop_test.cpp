// The player's whole loop, as a player plays it with the mouse: the first launch's tutorial
// with every lesson answered (a swipe drawn with the pointer, or a tap on the window's
// button), the ordinary run it turns into, a death, the menu, a character unlocked with coins
// and played, the statistics and the achievements, the music switched off, and a second start
// of the game that finds all of it kept. Every button is found by name and pressed at its
// centre through the UI's hit test.
#include "achievements/AchievementManager.h"
#include "achievements/AchievemntItemController.h"
#include "audio/AudioManager.h"
#include "content/Scenes.h"
#include "frontend/Character.h"
#include "frontend/MainMenu.h"
#include "frontend/StatsManager.h"
#include "frontend/ToggleOptions.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/Core.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/ads/LocalAdPlayer.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dv::GameObject;

class PlayerLoopTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }
    // The game as it starts: its scenes registered, the loading screen first.
    void LaunchGame() {
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::LOADING_SCENE);
        Step();
    }
    std::string Scene() const { return dv::SceneManager::GetActiveScene().name; }
    template <class F>
    bool RunUntil(F&& done, double seconds) {
        for (double t = 0; t < seconds; t += frameTime) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    bool InScene(const char* name) {
        return RunUntil([&] { return Scene() == name && GameManager::instance; }, 10.0);
    }

    static GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && !go->destroyRequested() && go->GetComponent<dv::ui::RectTransform>())
                return go.get();
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        const GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    // Waits until the named control shows and takes the pointer at its centre, then taps it.
    void Tap(const std::string& name) {
        GameObject* go = nullptr;
        dv::Vector2 centre{0, 0};
        const bool ready = RunUntil(
            [&] {
                go = Named(name);
                if (!go || !go->activeInHierarchy()) return false;
                const auto* button = go->GetComponent<dv::ui::Selectable>();
                if (button && !button->interactable) return false;
                centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
                const dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
                return hit && (hit->gameObject() == go || hit->transform()->IsChildOf(go->transform()));
            },
            5.0);
        ASSERT_TRUE(ready) << name << " is not on screen to be tapped";
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
        Simulate(0.3);  // a tab's switch, a window's arrival
    }
    // A swipe drawn with the pointer across an empty part of the screen.
    void Swipe(dv::Vector2 direction) {
        const dv::Vector2 from{dv::Screen::width() * 0.5f, dv::Screen::height() * 0.62f};
        PointerDown(from);
        Step();
        for (int i = 1; i <= 4; ++i) {
            PointerHold(from + direction * (60.0f * static_cast<float>(i)));
            Step();
        }
        PointerUp();
        Step();
    }
    // The first touch of a run, on the road.
    void StartRun() {
        ASSERT_TRUE(RunUntil([] { return PlayerController::instance && GameManager::instance; }, 5.0));
        Simulate(0.5);
        PointerDown({dv::Screen::width() * 0.5f, dv::Screen::height() * 0.62f});
        Step();
        PointerUp();
        ASSERT_TRUE(RunUntil([] { return GameManager::instance->gameStarted; }, 2.0));
    }
    void PlayTheTutorial() {
        TutorialManager* tutorial = TutorialManager::instance.get();
        ASSERT_TRUE(tutorial && GameManager::instance->isTutorial);
        StartRun();
        int answered = 0;
        for (double t = 0; t < 60.0 && GameManager::instance->isTutorial; t += frameTime) {
            const GameObject* window = tutorial->isActiveAndEnabled() ? tutorial->OpenWindow() : nullptr;
            if (!window) {
                Step();
                continue;
            }
            Simulate(0.6);  // read it, as a player does; time comes to a standstill
            if (tutorial->swipeUp)
                Swipe({0, 1});
            else if (tutorial->swipeDown)
                Swipe({0, -1});
            else if (tutorial->swipeLeft)
                Swipe({-1, 0});
            else if (tutorial->swipeRight)
                Swipe({1, 0});
            else
                Tap(tutorial->indexSwitch == TutorialManager::FEAR_FULL_LESSON ? "FearBarButton"
                                                                               : "FearBarButtonPartTwo");
            ASSERT_EQ(tutorial->OpenWindow(), nullptr) << "lesson " << tutorial->indexSwitch << " answered";
            ++answered;
        }
        EXPECT_EQ(answered, 7) << "every lesson with a window";
        ASSERT_FALSE(GameManager::instance->isTutorial) << "the tutorial ended";
    }
    // The run goes on until a life ends (the player stops steering), then the results.
    void DieAndGoToTheMenu() {
        ASSERT_TRUE(RunUntil([] { return PlayerController::instance->hazardColider; }, 120.0)) << "a life ends";
        Tap("SkipButton");
        Tap("MenuButton");
        ASSERT_TRUE(InScene(content::MENU_SCENE));
        Simulate(0.5);
    }
    const std::string& StatText(const dv::Ref<dv::ui::Text>& label) const { return label->text(); }
};

TEST_F(PlayerLoopTest, FromTheFirstLaunchThroughTheMenuAndBackAgain) {
    // A player who arrives with some coins from an earlier install's save.
    {
        dv::StatsData stats;
        stats.coinsCollected = 420;
        ASSERT_TRUE(dv::FileIO::WriteAtomic(dv::SaveSystem::StatsPath(), stats.Encode()));
    }
    LaunchGame();
    ASSERT_TRUE(InScene(content::TUTORIAL_SCENE)) << "the first launch plays the tutorial";
    PlayTheTutorial();
    ASSERT_FALSE(HasFatalFailure());

    // The ordinary run that follows, to its end; the first menu asks about play statistics.
    DieAndGoToTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    Tap("ConsentDecline");
    GameManager* gm = GameManager::instance.get();
    const int32_t bestScore = gm->bestScore, bestInfected = gm->bestInfectedCollected;
    const int32_t totalInfected = gm->totalInfectedCollected;
    const float bestDistance = gm->bestDistanceCovered;
    EXPECT_GT(bestScore, 0);
    EXPECT_GT(totalInfected, 0) << "the tutorial's people";

    // More coins for a short video, then the second runner bought and played.
    Tap("FreeCoinsButton");
    ASSERT_TRUE(RunUntil(
        [] {
            const auto* ad = dv::FindObjectOfType<dv::LocalAdPlayer>();
            return ad && ad->countdownOver();
        },
        40.0));
    Tap("AdCloseButton");
    Tap("ReceivedCoinsOk");
    MainMenu* menu = MainMenu::instance.get();
    const int32_t price = menu->charStats[1]->price;
    ASSERT_GE(gm->coinsCollected, price) << "the save's coins, the runs' and the video's";
    const int32_t coinsBefore = gm->coinsCollected;
    Tap("TabCharacters");
    Tap("NextCharacter");
    Tap("UnlockButton");
    Tap("ConfirmUnlockButton");
    EXPECT_EQ(gm->coinsCollected, coinsBefore - price);
    Tap("ChooseButton");
    ASSERT_TRUE(InScene(content::RUN_SCENE));
    StartRun();
    PlayerController* runner = PlayerController::instance.get();
    const Character* model = runner->characterHolder->gameObject()->GetComponentInChildren<Character>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->CharName, "Ava") << "the run places the runner that was chosen";
    EXPECT_EQ(GameManager::instance->saveCharacterText->text(), "Save Ava!");
    Simulate(1.0);
    Tap("PauseButton");
    Tap("PauseMenuButton");
    ASSERT_TRUE(InScene(content::MENU_SCENE));
    Simulate(0.5);

    // The statistics show the first run's records, the achievements the tutorial's.
    Tap("TabStats");
    StatsManager* stats = StatsManager::instance.get();
    ASSERT_TRUE(stats);
    gm = GameManager::instance.get();
    EXPECT_GE(gm->bestScore, bestScore);
    EXPECT_EQ(StatText(stats->bestScore), std::to_string(gm->bestScore));
    EXPECT_EQ(StatText(stats->bestInfectious), std::to_string(std::max(bestInfected, gm->bestInfectedCollected)));
    EXPECT_EQ(StatText(stats->bestRun), std::to_string(int(gm->bestDistanceCovered)) + " M");
    EXPECT_GE(gm->bestDistanceCovered, bestDistance);
    EXPECT_GE(gm->totalInfectedCollected, totalInfected);
    Tap("TabAchievements");
    AchievementManager* achievements = AchievementManager::instance.get();
    ASSERT_FALSE(achievements->achievementItems.empty());
    const AchievemntItemController* tutorialRow = achievements->achievementItems[0];
    EXPECT_TRUE(tutorialRow->unlocked);
    EXPECT_TRUE(tutorialRow->unlockIcon->enabled()) << "marked unlocked in the list";
    EXPECT_NE(StatText(stats->achievementScore), "0");

    // The music off, then the game closed.
    Tap("TabHome");
    Tap("OptionsButton");
    Tap("MusicToggle");
    EXPECT_EQ(ToggleOptions::instance->textMusicToggle->text(), "Off");
    Tap("OptionsBackButton");
    const int32_t coins = GameManager::instance->coinsCollected;
    const int32_t score = GameManager::instance->bestScore;
    engine().Quit();
    StopEngine();

    // The next start: straight to the menu, everything where it was left.
    StartEngine();
    LaunchGame();
    ASSERT_TRUE(InScene(content::MENU_SCENE)) << "no tutorial on the second start";
    Simulate(0.5);
    EXPECT_FALSE(Named("ConsentWindow")->activeInHierarchy()) << "asked once";
    gm = GameManager::instance.get();
    menu = MainMenu::instance.get();
    EXPECT_EQ(gm->coinsCollected, coins);
    EXPECT_EQ(gm->bestScore, score);
    EXPECT_EQ(menu->unlockedChars, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR), "Ava");
    std::vector<std::string> onStand;
    for (const dv::Transform* child : gm->menuCharHolder->transform()->children())
        if (child->gameObject()->activeSelf()) onStand.push_back(child->gameObject()->name);
    EXPECT_EQ(onStand, std::vector<std::string>{"Ava"}) << "the chosen runner on the home stand";
    float music = 0.0f;
    ASSERT_TRUE(AudioManager::instance->audioMixer->GetFloat(AudioManager::PARAM_MUSIC, music));
    EXPECT_FLOAT_EQ(music, AudioManager::VOLUME_OFF) << "the music stays off";
    Tap("OptionsButton");
    EXPECT_FALSE(ToggleOptions::instance->music->isOn());
    Tap("OptionsBackButton");
    Tap("TabStats");
    EXPECT_EQ(StatText(StatsManager::instance->bestScore), std::to_string(score));
    Tap("TabAchievements");
    EXPECT_TRUE(AchievementManager::instance->achievementItems[0]->unlocked);
}

}  // namespace
