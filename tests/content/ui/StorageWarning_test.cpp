// The run scene on a data folder whose settings cannot be kept: a returning player's run is an
// ordinary one (not the tutorial that every key reading as missing would mean), and the player
// is told once, along the bottom edge, clear of the HUD at every common window shape.
#include "content/ui/StorageWarning.h"
#include "content/Scenes.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using dv::GameObject;

GameObject* Named(const std::string& name) {
    for (const auto& go : dv::Engine::Current().objects())
        if (go->name == name && go->GetComponent<dv::ui::RectTransform>()) return go.get();
    return nullptr;
}

dv::ui::RectTransform* Card() {
    auto* warning = dv::FindObjectOfType<content::ui::StorageWarning>(true);
    return warning ? warning->card.get() : nullptr;
}

class StorageWarningTest : public dv::test::EngineFixture {
protected:
    void StartRun() {
        dv::Screen::SetSize(1280, 720);
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Step(3);
        ASSERT_TRUE(GameManager::instance);
        ASSERT_TRUE(Card());
    }
};

TEST_F(StorageWarningTest, ARunOnAStoreThatCannotBeKeptIsPlayableAndSaysSoOnce) {
    // A returning player, whose store then cannot be opened (SQLite's log file cannot be made),
    // though nothing in it is damaged.
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    StopEngine();
    std::filesystem::create_directory(dataDir() + "/prefs.db-wal");
    StartEngine();
    StartRun();
    EXPECT_FALSE(GameManager::instance->isTutorial) << "what the store held is read: no first launch's tutorial";
    EXPECT_TRUE(Card()->gameObject()->activeInHierarchy());
    const auto* text = Card()->gameObject()->GetComponentInChildren<dv::ui::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Progress can't be saved: is a directory");

    const char* hud[] = {"Coins", "Infected", "Distance", "FearBar", "Horde", "PauseButton", "TapMessage"};
    for (auto [w, h] : {std::pair{405, 720}, {1280, 720}, {2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        dv::Screen::SetSize(w, h);
        Step();
        const dv::ui::Rect card = Card()->WorldRect();
        EXPECT_TRUE(card.xMin() > -0.5f && card.yMin() > -0.5f && card.xMax() < w + 0.5f && card.yMax() < h + 0.5f);
        for (const char* name : hud) {
            GameObject* go = Named(name);
            ASSERT_TRUE(go) << name;
            const dv::ui::Rect both = card.Intersect(dv::ui::RectTransform::Of(go)->WorldRect());
            EXPECT_TRUE(both.width < 0.5f || both.height < 0.5f) << "clear of " << name;
        }
    }

    // A paused run still counts the notice down: it follows the wall clock.
    dv::Time::SetTimeScale(0.0f);
    Simulate(8.5);
    dv::Time::SetTimeScale(1.0f);
    EXPECT_FALSE(Card()->gameObject()->activeInHierarchy());
    // Once per start of the game, not again with every new run.
    dv::SceneManager::LoadScene(content::RUN_SCENE);
    Step(3);
    ASSERT_TRUE(Card());
    EXPECT_FALSE(Card()->gameObject()->activeInHierarchy());
}

TEST_F(StorageWarningTest, NothingIsShownWhileProgressIsKept) {
    StartRun();
    Simulate(1.0);
    EXPECT_FALSE(Card()->gameObject()->activeInHierarchy());
}

}  // namespace
