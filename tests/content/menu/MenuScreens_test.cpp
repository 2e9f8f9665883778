// The menu scene as the content builds it: every field of its controllers wired, the tab row,
// the carousel and the unlock flow, the statistics and achievements, and the options driven
// through the UI by the pointer, the layouts at the window shapes a desktop has, and
// offscreen pictures of each screen.
#include "achievements/AchievementDatabase.h"
#include "achievements/AchievementManager.h"
#include "ads/AdsCooldown.h"
#include "ads/AdsManager.h"
#include "content/Scenes.h"
#include "content/ui/ScreenFonts.h"
#include "frontend/Character.h"
#include "frontend/MainMenu.h"
#include "frontend/StatsManager.h"
#include "frontend/ToggleOptions.h"
#include "frontend/UI.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "platform/services/analytics/AnalyticsLibrary.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"
#include "support/LabelFit.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using dv::GameObject;

class MenuScreensTest : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::AdService::SetCurrent(ads);
        dv::Screen::SetSize(1280, 720);
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        content::RegisterScenes();
        LoadMenu();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        dv::AdService::SetCurrent(nullptr);
    }
    void LoadMenu() {
        dv::SceneManager::LoadScene(content::MENU_SCENE);
        Step(3);
        menu = MainMenu::instance.get();
        ui = UI::instance.get();
        gm = GameManager::instance.get();
        ASSERT_TRUE(menu && ui && gm);
        Simulate(0.4);  // the home tab opens after 0.1 s, its switch is over 0.2 s later
    }

    // A UI object of the scene by name, active or not.
    static GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && go->GetComponent<dv::ui::RectTransform>()) return go.get();
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    // A press at the centre of the named control, through the pointer and the UI's hit test.
    void Tap(const std::string& name) {
        GameObject* go = Named(name);
        ASSERT_TRUE(go) << name;
        ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on screen";
        const dv::Vector2 centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
        dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
        ASSERT_TRUE(hit) << name << ": nothing takes the pointer at its centre";
        EXPECT_TRUE(hit->transform()->IsChildOf(go->transform()) || hit->gameObject() == go)
            << name << " is covered by " << hit->gameObject()->name;
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
        Simulate(0.3);  // a tab switch is over
    }
    void SetCoins(int32_t coins) {
        gm->coinsCollected = coins;
        menu->UpdateCoins();
        menu->UnlockCheck();
        Step();
    }

    std::shared_ptr<dv::ScriptedAdService> ads = std::make_shared<dv::ScriptedAdService>();
    MainMenu* menu = nullptr;
    UI* ui = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(MenuScreensTest, EveryFieldOfTheMenuIsWired) {
    EXPECT_FALSE(gm->isOnGamplay);
    EXPECT_FALSE(gm->inGameAdReward);
    EXPECT_GT(gm->adsCoinAddition, 0);
    EXPECT_TRUE(gm->receivedCoinsWindow && gm->menuCharHolder && gm->menuChar);
    EXPECT_EQ(gm->modles.size(), 4u);
    EXPECT_EQ(menu->levelToLoad, content::RUN_SCENE);
    EXPECT_TRUE(menu->switchingScreen && menu->charSwitchHolder && menu->freeCoinButton && menu->charTittle);
    EXPECT_TRUE(menu->switchPlayButton && menu->switchUnlockButton && menu->switchGetCoinsButton &&
                menu->switchNotEnoughCoinsButton && menu->charLockedImg && menu->unlockButtonText &&
                menu->switchButton && menu->coinsText && menu->infectedText);
    EXPECT_EQ(menu->unlockButtonIMG.size(), 2u);
    ASSERT_EQ(menu->theChars.size(), 4u);
    for (size_t i = 0; i < menu->theChars.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(menu->charStats[i]);
        // The carousel's names are the run's: a stored selection places the same model.
        EXPECT_EQ(menu->theChars[i]->name, gm->modles[i].name());
        // 3 m apart along the carousel's own x, which the menu slides it by.
        EXPECT_NEAR(menu->charSwitchHolder->InverseTransformPoint(menu->theChars[i]->transform()->position()).x,
                    3.0f * static_cast<float>(i), 1e-4f);
        EXPECT_EQ(menu->charStats[i]->CharName, menu->theChars[i]->name);
        EXPECT_TRUE(menu->charStats[i]->switchPage);
    }
    EXPECT_EQ(menu->charStats[0]->price, 0);
    EXPECT_FLOAT_EQ(menu->camStartPos.x, 0.0f) << "the carousel starts at x = 0";
    ASSERT_EQ(ui->bottom_btn.size(), 5u);
    EXPECT_FALSE(ui->bottom_btn[0]) << "no shop tab";
    ASSERT_EQ(ui->Panels.size(), 6u);
    for (size_t i = 1; i < 6; ++i) EXPECT_TRUE(ui->Panels[i]) << i;
    EXPECT_TRUE(ui->BottomMenu && ui->charHolder && ui->switchingChars && ui->WindowStats && ui->ContentMailBox &&
                ui->EmptyGiftMailBox && ui->ViewportMailbox && ui->NotifMainMenu && ui->NotifReceiveGift);
    EXPECT_EQ(ui->TabsFriends.size(), 3u);
    EXPECT_EQ(ui->PanelsFriends.size(), 3u);
    EXPECT_TRUE(AchievementManager::instance && AchievementManager::instance->content);
    EXPECT_TRUE(ToggleOptions::instance == nullptr) << "the options panel wakes when first opened";
    EXPECT_TRUE(StatsManager::instance == nullptr) << "so does the statistics panel";
    EXPECT_TRUE(AdsManager::instance && AdsManager::instance->menuAdButton && AdsManager::instance->errorWindowMenu);

    // The home screen: the selected character on the stand; the mailbox is empty, its badges hidden.
    EXPECT_EQ(ui->OpenTab(), UI::HOME_TAB);
    EXPECT_TRUE(Shown("PlayButton"));
    EXPECT_FALSE(Shown("GiftBadge"));
    EXPECT_TRUE(ui->charHolder->activeInHierarchy());
    EXPECT_FALSE(ui->switchingChars->activeSelf());
    EXPECT_EQ(menu->coinsText->text(), "0");

    Tap("TabCharacters");
    for (const auto& model : menu->theChars)
        EXPECT_EQ(model->transform()->childCount(), 2) << model->name << ": its figure and its aura";
    Tap("TabStats");
    ASSERT_TRUE(StatsManager::instance);
    EXPECT_EQ(StatsManager::instance->Panels.size(), 3u);
}

TEST_F(MenuScreensTest, UnlockingAndPlayingWithACharacterThroughTheScreens) {
    SetCoins(600);
    Tap("TabCharacters");
    EXPECT_TRUE(Shown("ChooseButton"));
    EXPECT_TRUE(Shown("SelectedMark"));
    Tap("NextCharacter");
    EXPECT_EQ(menu->charTittle->text(), "Ava");
    EXPECT_TRUE(Shown("LockedMark"));
    EXPECT_TRUE(Shown("UnlockButton"));
    EXPECT_EQ(menu->unlockButtonText->text(), std::to_string(menu->charStats[1]->price));
    // Too dear for now: the free-coins offer, then nothing spent.
    Tap("NextCharacter");
    Tap("UnlockButton");
    EXPECT_TRUE(Shown("GetCoinsWindow"));
    EXPECT_FALSE(Shown("ConfirmUnlockWindow"));
    Tap("CloseGetCoinsButton");
    EXPECT_FALSE(Shown("GetCoinsWindow"));
    // Affordable: a question first; cancel spends nothing, confirm pays.
    Tap("PrevCharacter");
    Tap("UnlockButton");
    ASSERT_TRUE(Shown("ConfirmUnlockWindow"));
    Tap("CancelUnlockButton");
    EXPECT_EQ(gm->coinsCollected, 600);
    EXPECT_FALSE(menu->unlockedChars[1]);
    Tap("UnlockButton");
    Tap("ConfirmUnlockButton");
    EXPECT_TRUE(menu->unlockedChars[1]);
    EXPECT_EQ(gm->coinsCollected, 600 - menu->charStats[1]->price);
    EXPECT_TRUE(Shown("OwnedMark"));
    EXPECT_TRUE(Shown("ChooseButton"));
    EXPECT_EQ(menu->coinsText->text(), std::to_string(600 - menu->charStats[1]->price));
    Tap("ChooseButton");
    Step(2);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, content::RUN_SCENE);
    EXPECT_EQ(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR), "Ava");
}

TEST_F(MenuScreensTest, TheRowSlidesTheWayTheArrowsPoint) {
    // Where a character stands across the window, 0 at the left edge and 1 at the right.
    auto across = [](size_t i) {
        const dv::Vector3 p = dv::Camera::main()->View().WorldToScreen(
            MainMenu::instance->theChars[i]->transform()->position(), dv::Screen::width(), dv::Screen::height());
        return p.x / float(dv::Screen::width());
    };
    Tap("TabCharacters");
    EXPECT_NEAR(across(0), 0.5f, 0.05f);
    EXPECT_GT(across(1), 0.6f) << "the next character waits behind the right arrow";
    Tap("NextCharacter");
    Simulate(2.0);  // the row glides into place
    EXPECT_NEAR(across(1), 0.5f, 0.05f);
    EXPECT_LT(across(0), 0.4f) << "the row moved left, away from the right arrow";
}

TEST_F(MenuScreensTest, TheLeaderboardsSignInOpensTheSignInWindow) {
    Tap("TabRanking");
    ASSERT_TRUE(Shown("RankSignInButton")) << "signed out: the prompt";
    Tap("RankSignInButton");
    EXPECT_TRUE(Shown("LoginWindow"));
}

TEST_F(MenuScreensTest, TheTrainingButtonAsksForASecondPress) {
    Tap("TrainingButton");
    EXPECT_TRUE(Shown("TrainingHint"));
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, content::MENU_SCENE);
    // Leaving the home screen forgets the first press.
    Tap("TabStats");
    Tap("TabHome");
    EXPECT_FALSE(Shown("TrainingHint"));
    Tap("TrainingButton");
    Tap("TrainingButton");
    Step(2);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, content::RUN_SCENE);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IS_TUTORIAL), 1) << "the run is the tutorial";
}

TEST_F(MenuScreensTest, TheFreeCoinsAdPaysAndCoolsDown) {
    ads->ready = true;
    ASSERT_TRUE(Shown("FreeCoinsButton"));
    Tap("FreeCoinsButton");
    ads->Pump();
    Step();
    EXPECT_EQ(gm->coinsCollected, gm->adsCoinAddition);
    EXPECT_TRUE(Shown("ReceivedCoinsWindow"));
    EXPECT_FALSE(Shown("FreeCoinsButton")) << "hidden after the reward";
    EXPECT_FALSE(AdsCooldown::instance->menuRewardedAd) << "the press started the cool-down";
    Tap("ReceivedCoinsOk");
    EXPECT_FALSE(Shown("ReceivedCoinsWindow"));
    EXPECT_EQ(dv::SaveSystem::LoadStats()->coinsCollected, gm->adsCoinAddition);
}

TEST_F(MenuScreensTest, StatisticsAchievementsAndOptionsThroughTheScreens) {
    gm->bestScore = 1234;
    gm->bestDistanceCovered = 456.7f;
    const auto& catalogue = AchievementDatabase::Catalogue()->AchievementsArray();
    dv::Prefs::SetInt(catalogue[0].id, 1);
    Tap("TabStats");
    EXPECT_EQ(StatsManager::instance->bestScore->text(), "1234");
    EXPECT_EQ(StatsManager::instance->bestRun->text(), "456 M");
    EXPECT_TRUE(Shown("RecordsPage"));
    Tap("TabAchievements");
    EXPECT_TRUE(Shown("AchievementsPage"));
    EXPECT_EQ(StatsManager::instance->achievementScore->text(), std::to_string(catalogue[0].score));
    EXPECT_TRUE(AchievementManager::instance->IsUnlocked(0));
    EXPECT_EQ(AchievementManager::instance->content->childCount(), static_cast<int>(catalogue.size()));

    Tap("TabHome");
    Tap("OptionsButton");
    EXPECT_FALSE(Shown("BottomMenu"));
    ASSERT_TRUE(ToggleOptions::instance);
    Tap("MusicToggle");
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_MUSIC_MUTED), 1);
    EXPECT_EQ(ToggleOptions::instance->textMusicToggle->text(), "Off");
    Tap("OptionsBackButton");
    EXPECT_TRUE(Shown("BottomMenu"));
    EXPECT_EQ(ui->OpenTab(), UI::HOME_TAB);

    // Kept for the next start: the panel shows the stored state.
    LoadMenu();
    Tap("OptionsButton");
    EXPECT_FALSE(ToggleOptions::instance->music->isOn());
    EXPECT_TRUE(ToggleOptions::instance->sound->isOn());
}

// The play statistics: asked once, on the first launch, in the menu; the options' switch shows
// and changes the answer; a later launch never asks, answered or not.
TEST_F(MenuScreensTest, TheStatisticsQuestionComesOnceOnTheFirstLaunch) {
    auto library = dv::AnalyticsLibrary::Instance();
    EXPECT_EQ(library->consent(), dv::AnalyticsConsent::Choice::NotAsked);
    EXPECT_FALSE(Shown("ConsentWindow")) << "not the first launch";

    dv::test::TempDir fresh;
    StartEngineIn(fresh.path());
    content::RegisterScenes();
    dv::SceneManager::LoadScene(content::MENU_SCENE);
    Step(3);
    Simulate(0.4);
    ASSERT_TRUE(Shown("ConsentWindow"));
    Tap("ConsentAllow");
    EXPECT_FALSE(Shown("ConsentWindow"));
    EXPECT_EQ(library->consent(), dv::AnalyticsConsent::Choice::Granted);
    GameObject* state = nullptr;
    for (const auto& go : dv::Engine::Current().objects())
        if (go->name == "State" && go->transform()->parent()->gameObject()->name == "StatisticsToggle")
            state = go.get();
    ASSERT_TRUE(state);
    Tap("OptionsButton");
    EXPECT_EQ(state->GetComponent<dv::ui::Text>()->text(), "On");
    Tap("StatisticsToggle");
    EXPECT_EQ(library->consent(), dv::AnalyticsConsent::Choice::Denied);
    EXPECT_EQ(state->GetComponent<dv::ui::Text>()->text(), "Off");

    // The same launch's menu again, and the next launch: no question.
    dv::SceneManager::LoadScene(content::MENU_SCENE);
    Step(3);
    Simulate(0.4);
    EXPECT_FALSE(Shown("ConsentWindow"));
    StartEngineIn(fresh.path());
    content::RegisterScenes();
    EXPECT_FALSE(content::IsFirstLaunch());
}

TEST_F(MenuScreensTest, TheKeysWorkEveryScreen) {
    auto key = [this](dv::Key k) {
        dv::Input::FeedKey(k, true);
        Step();
        dv::Input::FeedKey(k, false);
        Simulate(0.3);
    };
    auto focused = [] {
        dv::ui::Selectable* s = dv::ui::EventSystem::selected();
        return s ? s->gameObject()->name : std::string();
    };
    SetCoins(5000);
    EXPECT_EQ(focused(), "PlayButton");
    key(dv::Key::Down);  // the first key shows the focus
    EXPECT_TRUE(dv::ui::EventSystem::focusVisible());
    EXPECT_EQ(focused(), "PlayButton");
    key(dv::Key::Down);
    EXPECT_EQ(focused(), "TrainingButton");
    key(dv::Key::Down);
    EXPECT_EQ(focused().rfind("Tab", 0), 0u) << "down from Training reaches the tab row, not " << focused();
    // To the characters tab and into it.
    for (int i = 0; i < 4 && focused() != "TabCharacters"; ++i) key(dv::Key::Left);
    ASSERT_EQ(focused(), "TabCharacters");
    key(dv::Key::Return);
    EXPECT_EQ(ui->OpenTab(), 1);
    EXPECT_EQ(focused(), "ChooseButton");
    key(dv::Key::Right);  // the arrows browse
    EXPECT_EQ(menu->currentChar, 1);
    EXPECT_EQ(focused(), "UnlockButton");
    key(dv::Key::Return);
    ASSERT_TRUE(Shown("ConfirmUnlockWindow"));
    EXPECT_EQ(focused(), "ConfirmUnlockButton");
    key(dv::Key::Escape);  // backs out of the window only
    EXPECT_FALSE(Shown("ConfirmUnlockWindow"));
    EXPECT_EQ(ui->OpenTab(), 1);
    key(dv::Key::Return);
    key(dv::Key::Return);
    EXPECT_TRUE(menu->unlockedChars[1]);
    EXPECT_EQ(focused(), "ChooseButton") << "the main button moves to Choose";
    key(dv::Key::Escape);
    EXPECT_EQ(ui->OpenTab(), UI::HOME_TAB);
    EXPECT_EQ(focused(), "PlayButton");
    // The options: in, a toggle flipped, out with Escape.
    // Up from Play reaches the share button beside the options.
    for (int i = 0; i < 3 && focused() != "ShareButton"; ++i) key(dv::Key::Up);
    ASSERT_EQ(focused(), "ShareButton");
    key(dv::Key::Right);
    ASSERT_EQ(focused(), "OptionsButton");
    key(dv::Key::Return);
    EXPECT_EQ(focused(), "MusicToggle");
    key(dv::Key::Down);
    key(dv::Key::Return);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_SFX_MUTED), 1);
    key(dv::Key::Escape);
    EXPECT_TRUE(Shown("BottomMenu"));
    EXPECT_EQ(focused(), "OptionsButton") << "back where the options were opened from";
    key(dv::Key::Down);
    EXPECT_EQ(focused(), "PlayButton");
    key(dv::Key::Return);
    Step(2);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, content::RUN_SCENE);
}

TEST_F(MenuScreensTest, TheGamepadWorksTheCarouselAndTheTabs) {
    auto pad = [this](dv::GamepadButton b) {
        dv::Input::FeedGamepadButton(b, true);
        Step();
        dv::Input::FeedGamepadButton(b, false);
        Simulate(0.3);
    };
    auto focused = [] {
        dv::ui::Selectable* s = dv::ui::EventSystem::selected();
        return s ? s->gameObject()->name : std::string();
    };
    pad(dv::GamepadButton::DpadDown);  // shows the focus
    pad(dv::GamepadButton::DpadDown);
    for (int i = 0; i < 4 && focused() != "TabCharacters"; ++i) pad(dv::GamepadButton::DpadLeft);
    ASSERT_EQ(focused(), "TabCharacters");
    pad(dv::GamepadButton::South);
    EXPECT_EQ(ui->OpenTab(), 1);
    pad(dv::GamepadButton::DpadLeft);  // from the first to the last
    EXPECT_EQ(menu->currentChar, 3);
    pad(dv::GamepadButton::East);
    EXPECT_EQ(ui->OpenTab(), UI::HOME_TAB);
}

// The layouts of every screen at the window shapes of desktops and phones, 9:16 to 21:9:
// inside the window and clear of one another.
std::string Show(const dv::ui::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) +
           "x" + std::to_string(int(r.height));
}

TEST_F(MenuScreensTest, LayoutsFitEveryWindowShape) {
    SetCoins(10);
    struct Screen {
        std::function<void()> open;
        std::vector<std::string> names;
    };
    const std::vector<Screen> screens = {
        {[this] {
             Tap("TabHome");
             Tap("TrainingButton");  // the first presses ask for a second
             Tap("ShareButton");
         },
         {"Coins", "InfectedTotal", "Title", "OptionsButton", "PlayButton", "TrainingButton", "TrainingHint",
          "ShareHint", "FreeCoinsButton", "CharacterName", "BottomMenu"}},
        {[this] { Tap("TabCharacters"); },
         {"Coins", "InfectedTotal", "CharacterTitle", "SelectedMark", "PrevCharacter", "NextCharacter", "ChooseButton",
          "BottomMenu"}},
        {[this] { Tap("NextCharacter"); },
         {"Coins", "InfectedTotal", "CharacterTitle", "LockedMark", "PrevCharacter", "NextCharacter", "LockImage",
          "UnlockButton", "BottomMenu"}},
        {[this] { Tap("TabRanking"); }, {"Coins", "InfectedTotal", "RankingCard", "BottomMenu"}},
        {[this] { Tap("TabStats"); }, {"Coins", "InfectedTotal", "StatsCard", "TabRecords", "BottomMenu"}},
        {[this] {
             Tap("TabHome");
             Tap("OptionsButton");
         },
         {"OptionsCard"}},
    };
    for (const Screen& screen : screens) {
        dv::Screen::SetSize(1280, 720);
        Step();
        screen.open();
        for (auto [w, h] :
             {std::pair{405, 720}, {720, 1280}, {1080, 1920}, {1024, 768}, {1280, 720}, {2340, 1080}, {2560, 1080}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            dv::Screen::SetSize(w, h);
            Step();
            for (const std::string& wrapped : dv::test::WrappedButtonLabels()) ADD_FAILURE() << wrapped;
            for (const char* line : {"TrainingHint", "ShareHint"}) {
                std::vector<std::string> wrapped;
                if (Shown(line)) dv::test::AddWrappedLabels(Named(line), line, wrapped);
                for (const std::string& w : wrapped) ADD_FAILURE() << w;
            }
            for (const char* mark : {"SelectedMark", "OwnedMark", "LockedMark"}) {
                std::vector<std::string> wrapped;
                if (Shown(mark)) dv::test::AddWrappedLabels(Named(mark), mark, wrapped);
                for (const std::string& w : wrapped) ADD_FAILURE() << w;
                // A character's mark goes with its name, whatever the window's shape.
                if (Shown(mark)) {
                    const float gap =
                        std::abs(dv::ui::RectTransform::Of(Named(mark))->WorldRect().center().y -
                                 dv::ui::RectTransform::Of(Named("CharacterTitle"))->WorldRect().center().y);
                    EXPECT_LT(gap, 0.12f * float(h)) << mark << " strays from the name";
                }
            }
            const dv::ui::Rect window{0, 0, float(w), float(h)};
            for (size_t i = 0; i < screen.names.size(); ++i) {
                SCOPED_TRACE(screen.names[i]);
                GameObject* a = Named(screen.names[i]);
                ASSERT_TRUE(a && a->activeInHierarchy());
                const dv::ui::Rect ra = dv::ui::RectTransform::Of(a)->WorldRect();
                EXPECT_TRUE(ra.xMin() > -0.5f && ra.yMin() > -0.5f && ra.xMax() < window.xMax() + 0.5f &&
                            ra.yMax() < window.yMax() + 0.5f)
                    << "inside the window: " << Show(ra);
                for (size_t j = i + 1; j < screen.names.size(); ++j) {
                    const dv::ui::Rect rb = dv::ui::RectTransform::Of(Named(screen.names[j]))->WorldRect();
                    const dv::ui::Rect both = ra.Intersect(rb);
                    EXPECT_TRUE(both.width < 0.5f || both.height < 0.5f)
                        << "clear of " << screen.names[j] << ": " << Show(ra) << " and " << Show(rb);
                }
            }
        }
        dv::Screen::SetSize(1280, 720);
        Step();
        if (Shown("OptionsBackButton")) Tap("OptionsBackButton");
    }
}

// Offscreen pictures for a person to look at: DRONVIK_TEST_SCREENSHOT_DIR keeps them
// (default /tmp).
class MenuPictureTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        std::string err;
        const char* size = std::getenv("DRONVIK_TEST_MENU_SIZE");
        int w = 1280, h = 720;
        if (size) std::sscanf(size, "%dx%d", &w, &h);
        loop = dv::GameLoop::Create(
            engine(),
            {.window = {.title = "Dronvik menu", .width = w, .height = h, .vsync = false}, .openAudio = false}, err);
        ASSERT_TRUE(loop) << err;
        bold = content::ui::AddScreenFonts(loop->drawer(), err);
        EXPECT_TRUE(bold) << err;
    }
    void TearDown() override {
        bold.reset();
        loop.reset();
        MenuScreensTest::TearDown();
    }
    dv::Bitmap Shot(const std::string& file) {
        loop->RunFrame();
        dv::Bitmap shot = loop->CaptureScreen();
        const char* keep = std::getenv("DRONVIK_TEST_SCREENSHOT_DIR");
        const std::string dir = keep && *keep ? keep : "/tmp";
        std::string err;
        EXPECT_TRUE(loop->SaveScreenshot(dir + "/" + file, err)) << err;
        return shot;
    }
    std::unique_ptr<dv::GameLoop> loop;
    std::unique_ptr<dv::Font> bold;
};

TEST_F(MenuPictureTest, EveryScreen) {
    // A player with a few runs behind him: records, and two achievements.
    gm->bestScore = 2480;
    gm->bestDistanceCovered = 612.4f;
    gm->bestInfectedCollected = 31;
    gm->totalInfectedCollected = 148;
    const auto& catalogue = AchievementDatabase::Catalogue()->AchievementsArray();
    dv::Prefs::SetInt(catalogue[0].id, 1);
    dv::Prefs::SetInt(catalogue[2].id, 1);
    SetCoins(700);
    Simulate(1.5);
    Shot("menu_home.png");
    Tap("TabCharacters");
    Tap("NextCharacter");
    Tap("NextCharacter");
    Simulate(1.0);
    Shot("menu_carousel_locked.png");
    Tap("TabStats");
    Simulate(0.3);
    Shot("menu_stats.png");
    Tap("TabAchievements");
    Shot("menu_achievements.png");
    Tap("TabRanking");
    Shot("menu_ranking.png");
    Tap("TabHome");
    Tap("OptionsButton");
    Shot("menu_options.png");
}

}  // namespace
