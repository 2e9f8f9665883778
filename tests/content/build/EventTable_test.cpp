// The analytics event table over a scripted play-through of the real scenes: from the loading
// screen to the menu, a character bought, a rewarded ad and a share in the menu, the tutorial
// from the training button, a fear-bar death, a restart, a hazard death with a new best, a revive
// and double coins paid by ads, the menu from the death screen and from the pause screen. Each
// step's events are checked against the table: names, parameters, their order and their types
// (a level is a number, a character a text).

#include "content/Scenes.h"
#include "content/tutorial/TutorialStretch.h"
#include "frontend/MainMenu.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "platform/services/analytics/RecordingAnalytics.h"
#include "platform/services/review/RecordingReviewPrompt.h"
#include "platform/services/share/RecordingShareSheet.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"
#include "tutorial/TutorialManager.h"

#include <map>
#include <sstream>

namespace {

using dv::GameObject;
using P = dv::AnalyticsParameter;
using Call = dv::RecordingAnalytics::Call;

// One line of the table: an event with its parameters, or a user property with its value.
struct Sent {
    std::string name;
    std::vector<P> parameters;
    std::optional<std::string> property;
};
Sent Event(std::string name, std::vector<P> parameters = {}) { return {std::move(name), std::move(parameters), {}}; }
Sent Property(std::string name, std::string value) { return {std::move(name), {}, std::move(value)}; }

std::string Show(const std::vector<Sent>& list) {
    std::ostringstream out;
    for (const Sent& s : list) {
        out << "\n  " << s.name;
        if (s.property) out << " = " << *s.property;
        for (const P& p : s.parameters) {
            out << " " << p.name << "=";
            if (p.isText())
                out << '"' << p.text() << '"';
            else
                out << p.integer();
        }
    }
    return out.str();
}

bool operator==(const Sent& a, const Sent& b) {
    return a.name == b.name && a.parameters == b.parameters && a.property == b.property;
}

class EventTableTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AnalyticsService::SetCurrent(analytics);
        dv::AdService::SetCurrent(ads);
        dv::ShareSheet::SetCurrent(sheet);
        dv::ReviewPrompt::SetCurrent(std::make_shared<dv::RecordingReviewPrompt>());
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // not the first launch
        content::RegisterScenes();
    }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
        dv::ReviewPrompt::SetCurrent(nullptr);
        dv::ShareSheet::SetCurrent(nullptr);
        dv::AdService::SetCurrent(nullptr);
        dv::AnalyticsService::SetCurrent(nullptr);
    }

    // What was sent since the last check, against what the table says.
    void Expect(const std::vector<Sent>& table, const std::string& step) {
        std::vector<Sent> sent;
        for (size_t i = checked_; i < analytics->calls().size(); ++i) {
            const Call& c = analytics->calls()[i];
            if (c.kind == Call::Kind::EVENT)
                sent.push_back(Event(c.name, c.parameters));
            else
                sent.push_back(Property(c.name, c.value));
        }
        checked_ = analytics->calls().size();
        EXPECT_TRUE(sent == table) << step << ": sent" << Show(sent) << "\nbut the table says" << Show(table);
    }

    std::string Scene() const { return dv::SceneManager::GetActiveScene().name; }
    template <class F>
    bool RunUntil(F&& done, double seconds = 10.0) {
        for (double t = 0; t < seconds && !done(); t += frameTime) Step();
        return done();
    }
    void WaitForScene(const char* name) {
        ASSERT_TRUE(RunUntil([&] { return Scene() == name && GameManager::instance; })) << "no " << name;
        Simulate(0.5);
    }
    static GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && !go->destroyRequested() && go->activeInHierarchy()) return go.get();
        return nullptr;
    }
    // Presses the named button once it shows.
    void Press(const std::string& name) {
        ASSERT_TRUE(RunUntil([&] { return Named(name) != nullptr; })) << name << " never showed";
        Named(name)->GetComponent<dv::ui::Button>()->Press();
        Step();
        Simulate(0.3);
    }
    void StartRun() {
        PointerDown();
        Step();
        PointerUp();
        Step();
        ASSERT_TRUE(GameManager::instance->canMove);
    }
    // The tutorial played through, each lesson answered by its key or its window's button.
    void PlayTutorial() {
        const std::map<dv::SwipeDirection, dv::Key> keys{{dv::SwipeDirection::Up, dv::Key::Up},
                                                         {dv::SwipeDirection::Down, dv::Key::Down},
                                                         {dv::SwipeDirection::Left, dv::Key::Left},
                                                         {dv::SwipeDirection::Right, dv::Key::Right}};
        TutorialManager* tutorial = TutorialManager::instance.get();
        size_t lesson = 0;
        for (double t = 0; t < 60.0 && GameManager::instance->isTutorial; t += frameTime) {
            if (tutorial->isActiveAndEnabled() && tutorial->OpenWindow()) {
                Simulate(0.6);
                const auto& box = content::TutorialLessonBoxes().at(lesson++);
                PressKey(box.swipe ? keys.at(*box.swipe) : dv::Key::Return);
                Step();
            }
            Step();
        }
        ASSERT_FALSE(GameManager::instance->isTutorial) << "the tutorial did not end";
    }
    // The life ends and, after the death screen's delay, its save-me offer stands.
    void WaitForDeathScreen() { Simulate(GameManager::instance->deathScreenDelay + 1.0); }
    // A highscore line when the life that just ended beat the best before it.
    std::vector<Sent> NewBest(int32_t bestBefore) {
        GameManager* gm = GameManager::instance;
        if (gm->runScore <= bestBefore) return {};
        return {Event("highscore", {P("scoreamount", gm->runScore), P("character", selected())})};
    }
    static std::string selected() { return dv::Prefs::GetString(dv::PREF_SELECTED_CHAR); }

    std::shared_ptr<dv::RecordingAnalytics> analytics = std::make_shared<dv::RecordingAnalytics>();
    std::shared_ptr<dv::ScriptedAdService> ads = std::make_shared<dv::ScriptedAdService>();
    std::shared_ptr<dv::RecordingShareSheet> sheet = std::make_shared<dv::RecordingShareSheet>();
    size_t checked_ = 0;
};

TEST_F(EventTableTest, AScriptedPlayThroughSendsTheTableInOrder) {
    using namespace content;
    const auto level = [](const char* event, int index, const char* name) {
        return Event(event, {P("level", index), P("level_name", name)});
    };
    const Sent menuVersion = Property("version_handler", "google_play");

    dv::SceneManager::LoadScene(LOADING_SCENE);
    WaitForScene(MENU_SCENE);
    Expect({level("level_start", LOADING_SCENE_INDEX, LOADING_SCENE),
            level("level_end", LOADING_SCENE_INDEX, LOADING_SCENE), level("level_start", MENU_SCENE_INDEX, MENU_SCENE),
            menuVersion},
           "the loading screen, then the menu");

    // A character bought with coins.
    GameManager* gm = GameManager::instance;
    MainMenu* menu = MainMenu::instance;
    gm->coinsCollected = 5000;
    menu->UpdateCoins();
    Press("TabCharacters");
    Press("NextCharacter");
    Simulate(1.0);
    Press("UnlockButton");
    Press("ConfirmUnlockButton");
    Expect({Event("bought_character", {P("character", menu->theChars[1]->name)})}, "a character bought");

    // The menu's free coins, paid by a rewarded ad; the link shared.
    Press("TabHome");
    Press("FreeCoinsButton");
    Expect({Event("rewarded_video", {P("ad_location", "menu_ad")})}, "a rewarded ad in the menu");
    Press("ReceivedCoinsOk");
    Press("ShareButton");
    Press("ShareButton");
    sheet->Close();
    Expect({Event("share_game", {P("share_location", "main_menu")})}, "the link shared");

    // The tutorial from the training button's second press.
    Press("TrainingButton");
    Expect({}, "the training button's first press only arms it");
    Press("TrainingButton");
    WaitForScene(RUN_SCENE);
    ASSERT_TRUE(GameManager::instance->isTutorial);
    Expect({Event("menu_played_button", {P("character", selected())}), Event("tutorial_button"),
            level("level_end", MENU_SCENE_INDEX, MENU_SCENE), level("level_start", RUN_SCENE_INDEX, RUN_SCENE),
            menuVersion, Event("tutorial_begin")},
           "the tutorial run from the training button");
    StartRun();
    PlayTutorial();
    Expect({Event("tutorial_complete")}, "the tutorial's last lesson");

    // The fear bar runs out; the results; restart.
    gm = GameManager::instance;
    int32_t best = gm->bestScore;
    PlayerController::instance->PlayerCought();
    std::vector<Sent> table = NewBest(best);
    table.push_back(Event("died", {P("type", "powerbar_empty")}));
    Expect(table, "the horde caught the runner");
    WaitForDeathScreen();
    Press("SkipButton");
    Simulate(3.0);
    Press("RestartButton");
    WaitForScene(RUN_SCENE);
    Expect({Event("deathscreen_restartbutton"), level("level_end", RUN_SCENE_INDEX, RUN_SCENE),
            level("level_start", RUN_SCENE_INDEX, RUN_SCENE), menuVersion},
           "restart from the death screen");

    // A hazard ends a longer run with a new best.
    gm = GameManager::instance;
    PlayerController* runner = PlayerController::instance;
    StartRun();
    runner->invincibleTimer = 1000.0f;
    Simulate(3.0);
    for (int i = 0; i < 300; ++i) gm->AddCoins();  // a good run's coins
    runner->invincibleTimer = 0.0f;
    best = gm->bestScore;
    GameObject* rock = GameObject::Create("Rock");
    rock->tag = "Hazard";
    runner->OnTriggerEnter(*rock->AddComponent<dv::BoxCollider>());
    table = NewBest(best);
    ASSERT_EQ(table.size(), 1u) << "a new best";
    table.push_back(Event("died", {P("type", "Rock (GameObject)")}));
    Expect(table, "a hazard with a new best");

    // A revive paid by an ad, a second death, double coins, the menu.
    WaitForDeathScreen();
    Press("ReviveButton");
    Expect({Event("rewarded_video", {P("ad_location", "revive")})}, "a revive");
    Simulate(1.0);
    best = gm->bestScore;
    runner->invincibleTimer = 0.0f;
    runner->PlayerCought();
    table = NewBest(best);
    table.push_back(Event("died", {P("type", "powerbar_empty")}));
    Expect(table, "the second life of the run");
    WaitForDeathScreen();
    Press("SkipButton");
    Simulate(3.0);
    Press("DoubleCoinsButton");
    Expect({Event("rewarded_video", {P("ad_location", "double_coin")})}, "double coins");
    Press("MenuButton");
    WaitForScene(MENU_SCENE);
    Expect({Event("deathscreen_menubutton"), level("level_end", RUN_SCENE_INDEX, RUN_SCENE),
            level("level_start", MENU_SCENE_INDEX, MENU_SCENE), menuVersion},
           "the menu from the death screen");

    // Play from the menu, pause, and the menu from the pause screen.
    Press("PlayButton");
    WaitForScene(RUN_SCENE);
    Expect({Event("menu_played_button", {P("character", selected())}), level("level_end", MENU_SCENE_INDEX, MENU_SCENE),
            level("level_start", RUN_SCENE_INDEX, RUN_SCENE), menuVersion},
           "play from the menu");
    StartRun();
    Simulate(1.0);
    Press("PauseButton");
    Press("PauseMenuButton");
    WaitForScene(MENU_SCENE);
    Expect({Event("pausescreen_menubutton"), level("level_end", RUN_SCENE_INDEX, RUN_SCENE),
            level("level_start", MENU_SCENE_INDEX, MENU_SCENE), menuVersion},
           "the menu from the pause screen");
}

}  // namespace
