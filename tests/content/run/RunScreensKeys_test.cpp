// The run scene's screens without a pointer: a keyboard-only and a gamepad-only player start
// the run, get through the save-me offer, the offline ad and the results to a new run; each
// screen opens on its default button, Escape / B back out, and the focus skips what cannot be
// pressed. Driven headless through the real UI with key and button events.
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/ads/LocalAdPlayer.h"
#include "platform/services/ads/LocalAdService.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dv::GamepadButton;
using dv::Key;

class RunScreensKeysTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AdService::SetCurrent(ads);
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Step(3);
        gm = GameManager::instance.get();
        ASSERT_TRUE(gm);
    }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
        dv::AdService::SetCurrent(nullptr);
    }

    static std::string Focused() {
        dv::ui::Selectable* s = dv::ui::EventSystem::selected();
        return s ? s->gameObject()->name : "(none)";
    }
    static bool Shown(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && go->GetComponent<dv::ui::RectTransform>()) return go->activeInHierarchy();
        return false;
    }
    // The horde catches the runner; then the wait for the save-me offer.
    void Die() {
        if (PlayerController* runner = PlayerController::instance.get())
            runner->PlayerCought();
        else
            gm->HitHazard();
        Simulate(gm->deathScreenDelay + 1.0);
    }
    void Start() {
        ASSERT_EQ(Focused(), "Prompt");
        PressKey(Key::Return);
        ASSERT_TRUE(gm->gameStarted) << "Enter starts the run";
        Simulate(1.0);
    }

    std::shared_ptr<dv::LocalAdService> ads = std::make_shared<dv::LocalAdService>();
    GameManager* gm = nullptr;
};

TEST_F(RunScreensKeysTest, AKeyboardPlayerGetsFromTheStartThroughSaveMeTheAdAndTheResultsToANewRun) {
    // The prompt takes Enter but leaves the arrows to the runner.
    EXPECT_FALSE(dv::ui::EventSystem::DirectionsTakenByUi());
    EXPECT_TRUE(dv::ui::EventSystem::SubmitTakenByUi());
    Start();
    EXPECT_FALSE(Shown("TapMessage"));
    EXPECT_EQ(dv::ui::EventSystem::topScope(), nullptr) << "during the run every key is the game's";

    Die();
    ASSERT_TRUE(Shown("SaveMeScreen"));
    EXPECT_EQ(Focused(), "ReviveButton");
    EXPECT_TRUE(dv::ui::EventSystem::focusVisible()) << "the keys were used: the ring shows";
    PressKey(Key::Return);
    Step();
    dv::LocalAdPlayer* player = ads->player();
    ASSERT_TRUE(player) << "Enter on Revive plays the video";
    EXPECT_EQ(dv::ui::EventSystem::selected(), player->closeButton.get());
    Simulate(dv::LocalAdService::REWARDED_SECONDS + 0.2);
    PressKey(Key::Space);
    Step(3);
    EXPECT_FALSE(gm->deathScreen->activeSelf()) << "watched to the end: revived";
    EXPECT_TRUE(gm->canMove);
    EXPECT_EQ(dv::ui::EventSystem::topScope(), nullptr);

    Simulate(0.5);
    Die();
    ASSERT_TRUE(Shown("SaveMeScreen"));
    EXPECT_EQ(Focused(), "ReviveButton") << "a screen opens again on its default";
    PressKey(Key::Down);
    EXPECT_EQ(Focused(), "SkipButton");
    PressKey(Key::Return);
    Step(2);
    ASSERT_TRUE(Shown("ResultsPanel"));
    EXPECT_EQ(Focused(), "RestartButton");
    dv::Ref<GameManager> old = gm;
    PressKey(Key::Return);
    Step(2);
    EXPECT_FALSE(old) << "a new run";
    ASSERT_TRUE(GameManager::instance);
    gm = GameManager::instance.get();
    EXPECT_EQ(Focused(), "Prompt");
    Start();
}

TEST_F(RunScreensKeysTest, AGamepadPlayerPressesWithABacksOutWithBAndPausesWithStart) {
    PressPad(GamepadButton::South);
    ASSERT_TRUE(gm->gameStarted);
    Simulate(1.0);

    // Pause by hand (Start is the app's pause key); B resumes, as Escape does.
    gm->PauseGame();
    Step();
    EXPECT_EQ(Focused(), "ResumeButton");
    PressPad(GamepadButton::DpadDown);
    EXPECT_EQ(Focused(), "PauseMenuButton");
    EXPECT_FALSE(dv::Gestures::PauseDown());
    PressPad(GamepadButton::East);
    EXPECT_FALSE(gm->IsPaused()) << "back on the pause screen resumes, wherever the focus is";
    gm->PauseGame();
    Step();
    EXPECT_EQ(Focused(), "ResumeButton") << "reopened on its default";
    PressKey(Key::Escape);
    EXPECT_FALSE(gm->IsPaused());
    EXPECT_FALSE(dv::Gestures::PauseDown()) << "the Escape that resumed is not also a pause";

    // The save-me offer: A on Revive plays the video, B skips it and the offer goes on.
    Die();
    PressPad(GamepadButton::South);
    Step();
    ASSERT_TRUE(ads->player());
    PressPad(GamepadButton::East);
    Step(2);
    EXPECT_FALSE(ads->player());
    EXPECT_TRUE(gm->deathScreen->activeSelf()) << "skipped: no revive";
    EXPECT_EQ(Focused(), "ReviveButton") << "back where it was under the video";
    // B on the offer declines it: the results.
    PressPad(GamepadButton::East);
    Step(2);
    ASSERT_TRUE(Shown("ResultsPanel"));
    EXPECT_EQ(Focused(), "RestartButton");
    // B on the results is the menu action.
    dv::Ref<GameManager> old = gm;
    PressPad(GamepadButton::East);
    Step(2);
    EXPECT_FALSE(old);
    ASSERT_TRUE(GameManager::instance);
}

TEST_F(RunScreensKeysTest, TheFocusSkipsWhatCannotBePressedAndWindowsTakeItForAWhile) {
    Start();
    gm->runCoins = 10;  // no double-coins offer
    Die();
    ads->ready = false;
    PressKey(Key::Return);
    Step();
    ASSERT_TRUE(Shown("AdErrorWindow")) << "no video: the window says so";
    EXPECT_EQ(Focused(), "CloseButton");
    PressKey(Key::Escape);
    Step();
    EXPECT_FALSE(Shown("AdErrorWindow"));
    EXPECT_EQ(Focused(), "ReviveButton");

    PressKey(Key::Down);
    PressKey(Key::Return);
    Step(2);
    ASSERT_TRUE(Shown("ResultsPanel"));
    ASSERT_FALSE(Shown("DoubleCoinsButton"));
    PressKey(Key::Left);
    EXPECT_EQ(Focused(), "RestartButton") << "the hidden double-coins offer is skipped";
    PressKey(Key::Right);
    EXPECT_EQ(Focused(), "MenuButton");
    // Up passes the card's share button on the way to the tabs. The open tab cannot be pressed:
    // up goes to the other one. Pressed, it is the open one and hands the focus to its neighbour.
    PressKey(Key::Up);
    EXPECT_EQ(Focused(), "ShareResultsButton");
    PressKey(Key::Up);
    EXPECT_EQ(Focused(), "TabFriends");
    PressKey(Key::Return);
    Step();
    EXPECT_TRUE(Shown("FriendsTab"));
    EXPECT_EQ(Focused(), "TabResults");
    PressKey(Key::Return);
    Step();
    EXPECT_TRUE(Shown("ResultsTab"));
    EXPECT_EQ(Focused(), "TabFriends");

    // The not-enough window over the results: its OK has the focus, Escape closes it, and the
    // focus comes back.
    gm->notEnoughScreen->SetActive(true);
    Step();
    EXPECT_EQ(Focused(), "CloseButton");
    PressKey(Key::Escape);
    EXPECT_FALSE(gm->notEnoughScreen->activeSelf());
    Step();
    EXPECT_EQ(Focused(), "TabFriends");
}

}  // namespace
