// Escape (or P, or the gamepad's Start) pauses a moving run and resumes it, like the pause
// button; before the first touch and after a death the keys do nothing, and losing the
// window's focus pauses only a run that moves.
#include "app/PauseKeys.h"
#include "content/Scenes.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class PauseKeysTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::Prefs::SetInt("isTutorial", 0);
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        auto* keys = dv::GameObject::Create("Keys");
        engine().DontDestroyOnLoad(keys);
        keys->AddComponent<app::PauseKeys>();
        Step(3);
        gm = GameManager::instance.get();
        ASSERT_TRUE(gm && gm->pauseScreen);
        if (PlayerController* runner = PlayerController::instance.get()) runner->invincibleTimer = 1000.0f;
    }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
    }
    void Press(dv::Key key) {
        dv::Input::FeedKey(key, true);
        Step();
        dv::Input::FeedKey(key, false);
        Step();
    }
    void Start() {
        PointerDown();
        Step();
        PointerUp();
        Step(10);
        ASSERT_TRUE(gm->canMove);
    }
    bool Paused() const { return dv::Time::timeScale() == 0.0f && gm->pauseScreen->activeSelf(); }
    GameManager* gm = nullptr;
};

TEST_F(PauseKeysTest, EscapeAndPToggleAMovingRun) {
    Start();
    Press(dv::Key::Escape);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(gm->canMove);
    const float distance = gm->distanceCovered;
    Step(30);
    EXPECT_EQ(gm->distanceCovered, distance) << "a paused run stands still";
    Press(dv::Key::P);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(gm->canMove);
    Step(10);
    EXPECT_GT(gm->distanceCovered, distance);
}

// On the pause screen Escape is its back key: it resumes once, and the same press does not
// pause again through these keys. The pad's Start pauses and resumes.
TEST_F(PauseKeysTest, EscapeOnThePauseScreenResumesOnceAndStartToggles) {
    Start();
    Press(dv::Key::Escape);
    ASSERT_TRUE(Paused());
    Press(dv::Key::Escape);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(gm->canMove);
    for (bool paused : {true, false}) {
        dv::Input::FeedGamepadButton(dv::GamepadButton::Start, true);
        Step();
        dv::Input::FeedGamepadButton(dv::GamepadButton::Start, false);
        Step();
        EXPECT_EQ(Paused(), paused);
    }
}

TEST_F(PauseKeysTest, KeysDoNothingBeforeTheStartOrAfterADeath) {
    Press(dv::Key::Escape);
    EXPECT_FALSE(Paused()) << "before the first touch";
    Start();
    gm->HitHazard();
    Step();
    Press(dv::Key::Escape);
    EXPECT_FALSE(Paused()) << "during the death flow the pause button is hidden too";
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
}

TEST_F(PauseKeysTest, FocusLossPausesOnlyAMovingRun) {
    app::PauseOnFocusLoss();
    EXPECT_FALSE(Paused()) << "not started";
    Start();
    app::PauseOnFocusLoss();
    EXPECT_TRUE(Paused());
    app::PauseOnFocusLoss();
    EXPECT_TRUE(Paused()) << "a second focus loss does not resume";
}

}  // namespace
