// The bot through the game's scenes as a player goes: play in the menu, die in the run, back
// to the menu by the results' menu button, and play again, every press a tap on the control;
// each scene's music plays after every switch, the scene left having let go of its own.
#include "audio/AudioManager.h"
#include "autoplay/AutoplayBot.h"
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioSource.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <string>

namespace {

class BotMenuFlowTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // a returning player
        content::RegisterScenes();
        dv::GameObject* holder = dv::GameObject::Create("Autoplay");
        engine().DontDestroyOnLoad(holder);
        bot = holder->AddComponent<autoplay::AutoplayBot>();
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
    // The music a scene's audio manager plays, once its first frame has run.
    static bool Plays(dv::Ref<dv::AudioSource> AudioManager::*music) {
        auto* am = dv::FindObjectOfType<AudioManager>();
        return am && (am->*music) && (am->*music)->isPlaying() && (am->*music)->clip;
    }
    autoplay::AutoplayBot* bot = nullptr;
};

TEST_F(BotMenuFlowTest, PlaysFromTheMenuAndComesBackToItAfterADeath) {
    dv::SceneManager::LoadScene(content::MENU_SCENE);
    ASSERT_TRUE(RunUntil([] { return Plays(&AudioManager::menuMusic); }, 0.5));
    ASSERT_TRUE(RunUntil([&] { return Scene() == content::RUN_SCENE; }, 3.0)) << "play was tapped";
    EXPECT_TRUE(RunUntil([] { return Plays(&AudioManager::gameMusic); }, 0.5));
    EXPECT_EQ(bot->Totals().menuPlays, 1);
    ASSERT_TRUE(RunUntil([] { return GameManager::instance && GameManager::instance->gameStarted; }, 3.0));
    // The life ends; the bot leaves the results for the menu, and plays again from there.
    PlayerController::instance->PlayerCought();
    ASSERT_TRUE(RunUntil([&] { return Scene() == content::MENU_SCENE; }, 20.0)) << "the results' menu button";
    EXPECT_TRUE(RunUntil([] { return Plays(&AudioManager::menuMusic); }, 0.5));
    ASSERT_TRUE(RunUntil([&] { return Scene() == content::RUN_SCENE; }, 3.0));
    EXPECT_TRUE(RunUntil([] { return Plays(&AudioManager::gameMusic); }, 0.5));
    const autoplay::RunTotals t = bot->Totals();
    EXPECT_EQ(t.deaths, 1);
    EXPECT_EQ(t.restarts, 1);
    EXPECT_EQ(t.menuPlays, 2);
    EXPECT_EQ(t.buttonFallbacks, 0) << "every press was a tap on the control";
}

TEST_F(BotMenuFlowTest, WithoutTheMenuItRestartsAtOnce) {
    bot->viaMenu = false;
    dv::SceneManager::LoadScene(content::RUN_SCENE);
    ASSERT_TRUE(RunUntil([] { return GameManager::instance && GameManager::instance->gameStarted; }, 3.0));
    dv::Ref<GameManager> first = GameManager::instance;
    PlayerController::instance->PlayerCought();
    ASSERT_TRUE(RunUntil([&] { return !first && GameManager::instance; }, 20.0));
    EXPECT_EQ(Scene(), content::RUN_SCENE);
    EXPECT_EQ(bot->Totals().restarts, 1);
    EXPECT_EQ(bot->Totals().menuPlays, 0);
}

}  // namespace
