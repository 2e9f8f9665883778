// The run scene's screens as the content builds them: every screen field of the run
// controller wired, the controls doing their operations when pressed through the UI, the
// fear bar's warnings, and offscreen pictures of the HUD, the save-me offer and the results.
#include "achievements/AchievementManager.h"
#include "achievements/AchievementNotifictionController.h"
#include "ads/AdsManager.h"
#include "content/Scenes.h"
#include "content/ui/Icons.h"
#include "content/ui/ResultPanels.h"
#include "content/ui/ScreenFonts.h"
#include "content/ui/ScreenMotion.h"
#include "content/ui/StorageWarning.h"
#include "content/ui/UiKit.h"
#include "frontend/UI.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Application.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/SceneDrawer.h"
#include "platform/services/ads/LocalAdPlayer.h"
#include "platform/services/ads/LocalAdService.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/MeterNotifictionController.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"
#include "support/LabelFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using dv::GameObject;

class RunScreensTest : public dv::test::EngineFixture {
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

    // A tap at the centre of the named control, through the pointer and the UI's hit test.
    void Tap(const std::string& name) {
        GameObject* go = Named(name);
        ASSERT_TRUE(go) << name;
        ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on screen";
        const dv::ui::Rect r = dv::ui::RectTransform::Of(go)->WorldRect();
        const dv::Vector2 centre = r.center();
        dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
        ASSERT_TRUE(hit) << name << ": nothing takes the pointer at its centre";
        EXPECT_TRUE(hit->transform()->IsChildOf(go->transform()) || hit->gameObject() == go)
            << name << " is covered by " << hit->gameObject()->name;
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
    }

    // The horde catches the runner (or, without one, the life simply ends); then the wait
    // for the save-me offer.
    void Die() {
        if (PlayerController* runner = PlayerController::instance.get())
            runner->PlayerCought();
        else
            gm->HitHazard();
        Simulate(gm->deathScreenDelay + 1.0);
    }

    std::shared_ptr<dv::ScriptedAdService> ads = std::make_shared<dv::ScriptedAdService>();
    GameManager* gm = nullptr;
};

TEST_F(RunScreensTest, EveryScreenFieldIsWired) {
    EXPECT_TRUE(gm->tapMessage && gm->coinsText && gm->distanceText && gm->infectedText);
    EXPECT_TRUE(gm->fadeScreen && gm->inGameScreen && gm->meterNotifictionController);
    EXPECT_TRUE(gm->renderScreenObject && gm->deathScreen && gm->deathAnim);
    EXPECT_TRUE(gm->deathScreenCoins && gm->deathScreenDistance && gm->deathScreenInfected &&
                gm->deathScreenInfectedTotal && gm->deathScreenBestScore && gm->reviveAmountText &&
                gm->saveCharacterText && gm->deathScreenCharNameText && gm->doubleCoinFloatText);
    EXPECT_TRUE(gm->meterCrown && gm->infectedCrown && gm->scoreCrown && gm->doubcoinButton && gm->coinsAnimObj);
    EXPECT_TRUE(gm->saveMeBar && gm->statsBackGround && gm->saveMeScreen && gm->notEnoughScreen && gm->reSpwanButton);
    EXPECT_TRUE(gm->pauseScreen && gm->pauseButton);
    ASSERT_EQ(gm->statsSprite.size(), 2u);
    EXPECT_EQ(gm->statsSprite[1], content::ResultPanels::Record());
    EXPECT_EQ(gm->statsBackGround->sprite, gm->statsSprite[0]);
    EXPECT_TRUE(gm->deathAnim->keepStateOnDisable);
    EXPECT_EQ(gm->deathAnim->gameObject(), gm->deathScreen.get());

    FearSystem* fear = FearSystem::instance.get();
    ASSERT_TRUE(fear);
    EXPECT_TRUE(fear->fearBar && fear->anim && fear->notifyAnim);
    EXPECT_FLOAT_EQ(fear->fearBar->maxValue(), fear->maxValue);
    EXPECT_GT(fear->fearBar->value(), 0.0f) << "the bar starts filled";

    AchievementManager* am = AchievementManager::instance.get();
    ASSERT_TRUE(am);
    EXPECT_TRUE(am->achievementNotifictionController);
    ASSERT_TRUE(UI::instance);
    EXPECT_FALSE(UI::instance->isMainScreen);
    EXPECT_EQ(UI::instance->TabsFriends.size(), 2u);
    EXPECT_EQ(UI::instance->PanelsFriends.size(), 2u);

    // What is on screen before the first touch: the HUD with zeros, the prompt, no pause or
    // death screen; the distance label as the run controller sets it at scene start.
    EXPECT_TRUE(Shown("InGameScreen") && Shown("TapMessage") && Shown("PauseButton"));
    EXPECT_FALSE(gm->pauseScreen->activeSelf());
    EXPECT_FALSE(gm->deathScreen->activeSelf());
    EXPECT_EQ(gm->distanceText->text(), "0M");
    EXPECT_EQ(gm->coinsText->text(), "0");
    EXPECT_FALSE(gm->meterCrown->activeSelf() || gm->infectedCrown->activeSelf() || gm->scoreCrown->activeSelf());
    // The fade-in clears and switches itself off.
    Simulate(1.2);
    EXPECT_FALSE(gm->fadeScreen->activeSelf());
}

TEST_F(RunScreensTest, PauseScreenButtons) {
    Tap("PauseButton");
    EXPECT_EQ(dv::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown("PauseScreen"));
    Tap("ResumeButton");
    EXPECT_EQ(dv::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown("PauseScreen"));
    EXPECT_TRUE(gm->canMove);

    Tap("PauseButton");
    ASSERT_TRUE(Shown("PauseMenuButton"));
    dv::Ref<GameManager> old = gm;
    Tap("PauseMenuButton");
    Step(2);
    EXPECT_FALSE(old);
    EXPECT_EQ(dv::SceneManager::GetActiveScene().name, content::MENU_SCENE);
    EXPECT_EQ(dv::Time::timeScale(), 1.0f) << "the menu does not inherit the paused clock";
}

TEST_F(RunScreensTest, SaveMeOfferRevivesThroughTheAdAndSkipShowsTheResults) {
    Step(5);
    Die();
    ASSERT_TRUE(gm->deathScreen->activeSelf());
    EXPECT_FALSE(Shown("InGameScreen"));
    EXPECT_TRUE(Shown("SaveMeScreen")) << "state " << gm->deathAnim->currentStateName();
    EXPECT_FALSE(Shown("ResultsPanel"));
    EXPECT_EQ(gm->reviveAmountText->text(), "5");
    EXPECT_NE(gm->saveCharacterText->text().find("Save "), std::string::npos);

    Tap("ReviveButton");
    Step(2);
    EXPECT_EQ(ads->shows.size(), 1u);
    EXPECT_FALSE(gm->deathScreen->activeSelf()) << "a watched ad revives the runner";
    EXPECT_TRUE(Shown("InGameScreen") && Shown("PauseButton"));
    EXPECT_TRUE(gm->canMove);

    // The second death: the offer again with one revive fewer; skipping it opens the results.
    Simulate(0.5);
    Die();
    ASSERT_TRUE(Shown("SaveMeScreen")) << "state " << gm->deathAnim->currentStateName();
    EXPECT_EQ(gm->reviveAmountText->text(), "4");
    Tap("SkipButton");
    Step(2);
    EXPECT_EQ(gm->deathAnim->currentStateName(), "Death Screen GameOver");
    EXPECT_FALSE(Shown("SaveMeScreen"));
    EXPECT_TRUE(Shown("ResultsPanel"));
    EXPECT_TRUE(gm->renderScreenObject->activeSelf());
}

// The offline ad player over the death screen: its close button is reachable above every
// screen, and a video watched to the end revives the runner.
TEST_F(RunScreensTest, TheLocalAdPlayerRevivesOverTheDeathScreen) {
    auto local = std::make_shared<dv::LocalAdService>();
    dv::AdService::SetCurrent(local);
    Die();
    Tap("ReviveButton");
    dv::LocalAdPlayer* player = local->player();
    ASSERT_TRUE(player);
    // It wears the game's look: a card of the screens' kit, a chunky button, the bold face.
    const content::Icons& icons = content::Icons::Get();
    GameObject* card = Named("AdCard");
    ASSERT_TRUE(card && card->activeInHierarchy());
    EXPECT_EQ(card->GetComponent<dv::ui::Image>()->sprite, icons.panel);
    auto* face = dynamic_cast<dv::ui::Image*>(player->closeButton->targetGraphic.get());
    ASSERT_TRUE(face);
    EXPECT_EQ(face->sprite, icons.button);
    EXPECT_EQ(player->closeLabel->font, content::ui::BOLD_FONT);
    EXPECT_EQ(player->countdownLabel->font, content::ui::BOLD_FONT);
    const dv::Color skipping = face->color;
    const float barAtStart = Named("AdBar")
                                 ->transform()
                                 ->Find("Fill Area")
                                 ->Find("Fill")
                                 ->GetComponent<dv::ui::RectTransform>()
                                 ->WorldRect()
                                 .width;
    Simulate(dv::LocalAdService::REWARDED_SECONDS + 0.2);
    // Once the reward is earned the bar is full and the button turns to the close colour.
    const float barAtEnd = Named("AdBar")
                               ->transform()
                               ->Find("Fill Area")
                               ->Find("Fill")
                               ->GetComponent<dv::ui::RectTransform>()
                               ->WorldRect()
                               .width;
    EXPECT_GT(barAtEnd, barAtStart + 100.0f);
    EXPECT_EQ(player->closeLabel->text(), dv::LocalAdService::CLOSE_LABEL);
    EXPECT_NE(face->color, skipping);
    ASSERT_TRUE(gm->deathScreen->activeSelf()) << "the countdown goes on during the video";
    const dv::ui::Rect r = dv::ui::RectTransform::Of(player->closeButton->gameObject())->WorldRect();
    dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(r.center());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->transform()->IsChildOf(player->closeButton->transform()) ||
                hit->gameObject() == player->closeButton->gameObject())
        << "covered by " << hit->gameObject()->name;
    PointerDown(r.center());
    Step();
    PointerUp();
    Step(3);
    EXPECT_FALSE(gm->deathScreen->activeSelf()) << "revived";
    EXPECT_TRUE(gm->canMove);
    EXPECT_EQ(gm->adsWatchCount, 3);
}

TEST_F(RunScreensTest, ResultsControls) {
    gm->runCoins = 40;  // enough for the double-coins offer
    Die();
    Tap("SkipButton");
    Simulate(1.9 + 1.0);
    EXPECT_EQ(gm->deathScreenCoins->text(), "40");
    EXPECT_TRUE(Shown("ResultsTab"));
    EXPECT_FALSE(Shown("FriendsTab"));

    // The friends tabs switch pages; the open tab cannot be pressed again.
    Tap("TabFriends");
    EXPECT_TRUE(Shown("FriendsTab"));
    EXPECT_FALSE(Shown("ResultsTab"));
    EXPECT_FALSE(Named("TabFriends")->GetComponent<dv::ui::Button>()->interactable);
    Tap("TabResults");
    EXPECT_TRUE(Shown("ResultsTab"));

    // Double coins through a watched ad.
    Tap("DoubleCoinsButton");
    Step(2);
    EXPECT_EQ(gm->runCoins, 80);
    EXPECT_FALSE(Shown("DoubleCoinsButton"));
    EXPECT_TRUE(Shown("DoubleCoinFloat"));
    EXPECT_EQ(gm->doubleCoinFloatText->text(), "+ 40");
    EXPECT_TRUE(Shown("CoinsAnim"));
    Simulate(2.0);
    EXPECT_FALSE(Shown("CoinsAnim")) << "the coin burst plays once and goes";
    EXPECT_EQ(gm->deathScreenCoins->text(), "80");

    // The not-enough window closes with its button.
    gm->notEnoughScreen->SetActive(true);
    Step();
    Tap("CloseButton");
    EXPECT_FALSE(gm->notEnoughScreen->activeSelf());

    for (const char* button : {"RestartButton", "MenuButton"}) {
        SCOPED_TRACE(button);
        if (!GameManager::instance->deathScreen->activeSelf()) {
            gm = GameManager::instance.get();
            Die();
            Tap("SkipButton");
        }
        dv::Ref<GameManager> old = GameManager::instance;
        Tap(button);
        Step(2);
        EXPECT_FALSE(old);
        ASSERT_TRUE(GameManager::instance);
        EXPECT_EQ(dv::SceneManager::GetActiveScene().name,
                  std::string(button) == "MenuButton" ? content::MENU_SCENE : content::RUN_SCENE);
        if (std::string(button) == "MenuButton") break;
    }
}

TEST_F(RunScreensTest, NoDoubleCoinsOfferForTenCoins) {
    gm->runCoins = 10;
    Die();
    Tap("SkipButton");
    Step(2);
    EXPECT_FALSE(Shown("DoubleCoinsButton"));
    EXPECT_TRUE(Shown("RestartButton"));
}

TEST_F(RunScreensTest, FearBarWarningsShow) {
    FearSystem* fear = FearSystem::instance.get();
    auto* look = fear->fearBar->gameObject()->GetComponent<content::FearBarLook>();
    ASSERT_TRUE(look);
    gm->canMove = true;
    struct Case {
        float value;
        content::FearBarLook::Level level;
        bool banner;
    };
    for (Case c :
         {Case{80.0f, content::FearBarLook::Level::Calm, false}, Case{50.0f, content::FearBarLook::Level::Warn, false},
          Case{20.0f, content::FearBarLook::Level::Danger, true}}) {
        SCOPED_TRACE(c.value);
        fear->fearBar->SetValue(c.value);
        fear->lerpDecrease = c.value;
        Step(6);
        EXPECT_EQ(look->level(), c.level);
        EXPECT_EQ(Shown("FearWarning") && Named("FearWarning")->transform()->Find("Card")->gameObject()->activeSelf(),
                  c.banner);
    }
    // The danger colour is red-dominant, the calm one green.
    const dv::Color danger = look->fill->color;
    EXPECT_GT(danger.r, danger.g);
}

TEST_F(RunScreensTest, BannersShowTheirTitles) {
    gm->meterNotifictionController->ShowNotifiction(250.0f);
    Step(3);
    GameObject* card = Named("DistanceBanner")->transform()->Find("Card")->gameObject();
    EXPECT_TRUE(card->activeSelf());
    EXPECT_EQ(gm->meterNotifictionController->achievementTittleLabel->text(), "250M");
    Simulate(3.0);
    EXPECT_FALSE(card->activeSelf()) << "the banner goes again";

    AchievementManager::instance->UnlockAchievement(Achievements::FirstMeter);
    Step(3);
    EXPECT_TRUE(Named("AchievementBanner")->transform()->Find("Card")->gameObject()->activeSelf());
    EXPECT_FALSE(
        AchievementManager::instance->achievementNotifictionController->achievementTittleLabel->text().empty());
}

// Every screen of the run, as a player sees it, fits the window and nothing on it covers
// anything else, from a phone held upright (9:16) to an ultra-wide window (21:9). What a screen
// shows is found, not listed: every control and every box with something drawn in it, on every
// canvas in front (a backdrop covering the whole window hides what is drawn before it). The runner, and on the
// results the portrait standing beside the card, count as boxes too.
std::string Show(const dv::ui::Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) +
           "x" + std::to_string(int(r.height));
}

struct Element {
    std::string name;
    dv::ui::Rect rect;  // screen pixels, lower-left origin
    int holder = -1;    // the element it sticks out of (a tab on its card), which it may overlap
    bool control = false;
};

bool Drawn(const dv::ui::Graphic& g) {
    if (!g.isActiveAndEnabled() || g.DrawColor().a <= 0.01f) return false;
    if (g.kind() == dv::ui::GraphicKind::Text) return !static_cast<const dv::ui::Text&>(g).text().empty();
    return true;
}

bool Inside(const dv::ui::Rect& inner, const dv::ui::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
           inner.xMax() <= outer.xMax() + 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

// A control, or a box with a picture or label of its own, is one element; what lies inside
// it is part of it, and what sticks out of it (a tab, a badge) is an element of its own.
void Gather(dv::Transform* t, const dv::ui::Rect& window, int holder, std::vector<Element>& out) {
    dv::GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    const auto* rt = go->GetComponent<dv::ui::RectTransform>();
    const dv::ui::Rect r = rt ? rt->WorldRect() : window;
    bool ownPicture = false;
    for (dv::ui::Graphic* g : go->GetComponents<dv::ui::Graphic>()) ownPicture = ownPicture || Drawn(*g);
    const bool backdrop = ownPicture && r.width >= window.width - 1 && r.height >= window.height - 1;
    if (backdrop) out.clear();  // it hides everything drawn before it
    const bool control = go->GetComponent<dv::ui::Selectable>() != nullptr;
    if (!backdrop && (ownPicture || control)) {
        if (holder < 0 || !Inside(r, out[size_t(holder)].rect)) {
            out.push_back({go->name, r, holder, control});
            holder = int(out.size()) - 1;
        }
    }
    for (dv::Transform* child : t->children()) Gather(child, window, holder, out);
}

// One holds the other, or both are parts of one control (a button's lip and its badge).
bool OneThing(const std::vector<Element>& all, size_t a, size_t b) {
    for (int h = all[b].holder; h >= 0; h = all[size_t(h)].holder)
        if (size_t(h) == a) return true;
    const int ha = all[a].holder;
    return ha >= 0 && ha == all[b].holder && all[size_t(ha)].control;
}

class RunLayoutTest : public RunScreensTest {
protected:
    std::vector<Element> OnScreen() {
        const dv::ui::Rect window{0, 0, float(dv::Screen::width()), float(dv::Screen::height())};
        std::vector<Element> out;
        for (dv::ui::Canvas* canvas : dv::ui::Canvas::ActiveCanvases())
            if (canvas->sortingOrder >= 0)  // the sky's clouds drift behind everything
                for (dv::Transform* child : canvas->transform()->children()) Gather(child, window, -1, out);
        return out;
    }
    // A figure standing at its object's place, 1.85 m tall (times its scale), seen face on.
    static Element Figure(const std::string& name, const dv::Transform& t) {
        const dv::CameraView view = dv::Camera::main()->View();
        const float tall = 1.85f * t.lossyScale().y, side = 0.35f * t.lossyScale().x;
        const int w = dv::Screen::width(), h = dv::Screen::height();
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float dx : {-side, side})
            for (float dy : {0.0f, tall}) {
                const dv::Vector3 p = view.WorldToScreen(t.position() + dv::Vector3(dx, dy, 0.0f), w, h);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, float(h) - p.y), y1 = std::max(y1, float(h) - p.y);
            }
        return {name, {x0, y0, x1 - x0, y1 - y0}};
    }

    void ExpectLaidOut(const std::string& state, std::vector<std::string> mustShow, bool withRunner,
                       bool withPortrait) {
        for (auto [w, h] : {std::pair{405, 720}, {1024, 768}, {1280, 720}, {1680, 720}, {2340, 1080}}) {
            SCOPED_TRACE(state + " at " + std::to_string(w) + "x" + std::to_string(h));
            dv::Screen::SetSize(w, h);
            Step(2);
            std::vector<Element> shown = OnScreen();
            if (withRunner) shown.push_back(Figure("the runner", *PlayerController::instance->transform()));
            if (withPortrait) shown.push_back(Figure("the portrait", *gm->renderScreenObject->transform()));
            const auto* warning = dv::FindObjectOfType<content::ui::StorageWarning>();
            EXPECT_TRUE(warning && warning->showing()) << "the storage warning is up";
            for (const std::string& name : mustShow)
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Element& e) { return e.name == name; }))
                    << name << " is not on screen";
            for (const std::string& wrapped : dv::test::WrappedButtonLabels()) ADD_FAILURE() << wrapped;
            const dv::ui::Rect window{0, 0, float(w), float(h)};
            for (size_t i = 0; i < shown.size(); ++i) {
                const dv::ui::Rect& a = shown[i].rect;
                EXPECT_TRUE(a.xMin() > -0.5f && a.yMin() > -0.5f && a.xMax() < window.xMax() + 0.5f &&
                            a.yMax() < window.yMax() + 0.5f)
                    << shown[i].name << " leaves the window: " << Show(a);
                for (size_t j = i + 1; j < shown.size(); ++j) {
                    if (OneThing(shown, i, j)) continue;
                    const dv::ui::Rect both = a.Intersect(shown[j].rect);
                    EXPECT_FALSE(both.width > 0.5f && both.height > 0.5f)
                        << shown[i].name << " " << Show(a) << " covers " << shown[j].name << " " << Show(shown[j].rect);
                }
            }
        }
    }
};

TEST_F(RunLayoutTest, EveryScreenFitsFromUprightPhoneToUltraWide) {
    // The storage warning along the bottom edge shows through every state checked here.
    dv::Application::ReportStorageProblem("the disk is full");
    Simulate(1.2);  // the fade-in clears
    ExpectLaidOut("before the first touch",
                  {"Coins", "Infected", "Distance", "FearBar", "PauseButton", "Hand", "Prompt"}, true, false);

    PointerDown({640, 200});
    Step();
    PointerUp();
    Simulate(1.0);
    PlayerController::instance->invincibleTimer = 1e6f;
    // Every notice of the run at once: the fear warning, a distance and an achievement.
    FearSystem* fear = FearSystem::instance.get();
    fear->fearBar->SetValue(20.0f);
    fear->lerpDecrease = 20.0f;
    gm->meterNotifictionController->ShowNotifiction(1000.0f);
    AchievementManager::instance->UnlockAchievement(Achievements::FirstMeter);
    Simulate(0.5);
    ExpectLaidOut("running with every notice up", {"Coins", "Distance", "FearBar", "PauseButton", "Card"}, true, false);

    Tap("PauseButton");
    ExpectLaidOut("paused", {"Card"}, false, false);
    Tap("ResumeButton");
    fear->fearBar->SetValue(100.0f);
    fear->lerpDecrease = 100.0f;

    gm->runCoins = 40;
    Die();
    AchievementManager::instance->UnlockAchievement(Achievements::FirstBump);
    Simulate(0.5);
    ExpectLaidOut("the save-me offer with an achievement", {"SaveMeScreen", "Card"}, false, false);

    Tap("SkipButton");
    AchievementManager::instance->UnlockAchievement(Achievements::FirstCoin);
    Simulate(0.5);
    ExpectLaidOut("the results with an achievement",
                  {"StatsCard", "CharacterName", "DoubleCoinsButton", "RestartButton", "MenuButton", "Card"}, false,
                  true);

    // The offline ad player, over everything, for the double coins.
    auto local = std::make_shared<dv::LocalAdService>();
    dv::AdService::SetCurrent(local);
    Tap("DoubleCoinsButton");
    ASSERT_TRUE(local->player());
    ExpectLaidOut("the ad player", {"AdCard", "AdTag"}, false, false);
    local->player()->closeButton->Press();
    Step(2);
}

// Offscreen pictures for a person to look at: DRONVIK_TEST_SCREENSHOT_DIR keeps them
// (default /tmp). Coarse checks only: the screen's main controls are drawn where they stand.
class RunScreensPictureTest : public RunScreensTest {
protected:
    void SetUp() override {
        RunScreensTest::SetUp();
        std::string err;
        loop = dv::GameLoop::Create(
            engine(),
            {.window = {.title = "Dronvik screens", .width = 1280, .height = 720, .vsync = false}, .openAudio = false},
            err);
        ASSERT_TRUE(loop) << err;
        // Only the pictures are looked at, and Shot draws the screen itself: the frames in
        // between go undrawn, which was two thirds of this test's time under the sanitizers.
        engine().SetDrawHook(nullptr);
        bold = content::ui::AddScreenFonts(loop->drawer(), err);
        EXPECT_TRUE(bold) << err;
    }
    void TearDown() override {
        // The face's pages go while the window's context still stands; nothing draws after.
        bold.reset();
        loop.reset();
        RunScreensTest::TearDown();
    }
    dv::Bitmap Shot(const std::string& file) {
        dv::Bitmap shot = loop->CaptureScreen();
        const char* keep = std::getenv("DRONVIK_TEST_SCREENSHOT_DIR");
        const std::string dir = keep && *keep ? keep : "/tmp";
        std::string err;
        EXPECT_TRUE(loop->SaveScreenshot(dir + "/" + file, err)) << err;
        return shot;
    }
    // How many pixels inside the control's rectangle match.
    int Count(const dv::Bitmap& shot, const std::string& name, const std::function<bool(dv::Rgba8)>& match) {
        GameObject* go = Named(name);
        if (!go) return -1;
        const dv::ui::Rect r = dv::ui::RectTransform::Of(go)->WorldRect().FlippedY(float(shot.height()));
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(shot.height(), int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(shot.width(), int(r.x + r.width)); ++x)
                if (match(shot.Pixel(x, y))) ++n;
        return n;
    }
    static bool Gold(dv::Rgba8 p) { return p.r > 200 && p.g > 150 && p.b < 110; }
    static bool Green(dv::Rgba8 p) { return p.g > 150 && p.r < 140 && p.b < 140; }
    static bool Light(dv::Rgba8 p) { return p.r > 220 && p.g > 220 && p.b > 220; }

    std::unique_ptr<dv::GameLoop> loop;
    std::unique_ptr<dv::Font> bold;
};

TEST_F(RunScreensPictureTest, HudSaveMeAndResults) {
    // Mid-run: start and run on with some pickups counted. Nothing on the track ends these
    // lives; the test does, when it wants the death screen.
    if (PlayerController* runner = PlayerController::instance.get()) runner->invincibleTimer = 1000.0f;
    // Before the first touch, once the fade-in has cleared: the prompt over the road.
    Simulate(1.2);
    dv::Bitmap start = Shot("screens_start.png");
    EXPECT_GT(Count(start, "Hand", Light), 400) << "the tapping hand";
    PointerDown({640, 200});
    Step();
    PointerUp();
    Simulate(1.6);
    gm->runCoins = 37;
    gm->infectedCollected = 6;
    gm->coinsText->SetText("37");
    gm->infectedText->SetText("6");
    Step(2);
    dv::Bitmap hud = Shot("screens_hud.png");
    EXPECT_GT(Count(hud, "Coins", Gold), 100) << "the coin icon and count";
    EXPECT_GT(Count(hud, "FearBar", Green), 500) << "a full, calm fear bar";
    EXPECT_GT(Count(hud, "PauseButton", Light), 100) << "the pause sign";
    EXPECT_FALSE(Shown("TapMessage"));

    Tap("PauseButton");
    dv::Bitmap paused = Shot("screens_pause.png");
    EXPECT_GT(Count(paused, "ResumeButton", Green), 2000);
    Tap("ResumeButton");

    // The warnings and banners over the run: a low fear bar, a distance and an achievement.
    FearSystem* fear = FearSystem::instance.get();
    fear->fearBar->SetValue(22.0f);
    fear->lerpDecrease = 22.0f;
    gm->meterNotifictionController->ShowNotifiction(250.0f);
    AchievementManager::instance->UnlockAchievement(Achievements::FirstMeter);
    Simulate(0.5);
    dv::Bitmap banners = Shot("screens_banners.png");
    auto red = [](dv::Rgba8 p) { return p.r > 180 && p.g < 110 && p.b < 110; };
    EXPECT_GT(Count(banners, "FearWarning", red), 3000) << "the red warning banner";
    EXPECT_GT(Count(banners, "DistanceBanner", Gold), 3000) << "the gold distance card";
    fear->fearBar->SetValue(100.0f);
    fear->lerpDecrease = 100.0f;

    gm->runCoins = 58;
    Die();
    Simulate(0.5);
    dv::Bitmap saveMe = Shot("screens_saveme.png");
    EXPECT_GT(Count(saveMe, "ReviveButton", Green), 2000) << "the green revive button";
    EXPECT_GT(Count(saveMe, "SaveMeBar", Gold), 300) << "the save-me bar";

    // A record run: the results on their gold-edged card with crowns.
    // The save-me bar runs out on its own.
    for (int i = 0; i < 20 * 60 && !Shown("ResultsPanel"); ++i) Step();
    ASSERT_TRUE(Shown("ResultsPanel"));
    Simulate(3.0);
    EXPECT_EQ(gm->statsBackGround->sprite, gm->statsSprite[1]) << "a first run is a record";
    dv::Bitmap results = Shot("screens_results.png");
    EXPECT_GT(Count(results, "StatsCard", Gold), 1500) << "the gold edge and the score";
    EXPECT_GT(Count(results, "RestartButton", Green), 2000);
    Tap("TabFriends");
    Shot("screens_friends.png");
}

}  // namespace
