// The run scene's death screen: the save-me offer and the results, with the friends tabs,
// the double-coins offer, restart and menu, and the not-enough window.
#include "content/run/RunSceneBuild.h"

#include "ads/AdsManager.h"
#include "content/anim/Controllers.h"
#include "content/online/OnlineScreens.h"
#include "content/presentation/PortraitStand.h"
#include "content/presentation/StatePanels.h"
#include "content/ui/GameLogo.h"
#include "content/ui/Icons.h"
#include "content/ui/ResultPanels.h"
#include "content/ui/ScreenMotion.h"
#include "content/ui/UiKit.h"
#include "frontend/UI.h"
#include "online/LoginWindowView.h"
#include "online/RankingManager.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/ui/Ui.h"
#include "platform/render/Camera.h"
#include "run/GameManager.h"
#include "social/Sharing.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::RectTransform;
using dv::ui::TextAlignment;

constexpr Vector2 TOP{0.5f, 1.0f}, CENTER{0.5f, 0.5f}, BOTTOM{0.5f, 0.0f}, LEFT{0.0f, 0.5f}, RIGHT{1.0f, 0.5f};
constexpr Vector2 TOP_RIGHT{1.0f, 1.0f};

// The results are laid out on a stage of the reference size held in the middle of the screen
// (on a tall window the whole arrangement stays together): the card right of the middle, the
// character's column left of it with his name over the portrait and the double-coins offer at
// his feet. The portrait, which rides with the camera, stands wherever the column puts it.
constexpr Vector2 STAGE_SIZE{1920.0f, 1080.0f};
constexpr Vector2 CARD_AT{250.0f, 70.0f};
constexpr Vector2 CARD_SIZE{820.0f, 600.0f};
constexpr float BUTTONS_Y = 120.0f;      // from the stage's bottom
constexpr float PORTRAIT_X = -470.0f;    // from the stage's middle
constexpr float PORTRAIT_FEET = 276.0f;  // from the stage's bottom
constexpr float PORTRAIT_TALL = 296.0f;  // canvas units from his feet to the top of his head

dv::ui::Slider* Bar(const std::string& name, dv::Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                    dv::Color fillColor) {
    const Icons& icons = Icons::Get();
    auto* box = Box(name, parent, anchor, at, size);
    Picture(box, icons.bar, {0.05f, 0.07f, 0.16f, 0.75f}, true);
    auto* fill = FillBox("Fill", FillBox("Fill Area", box->transform(), 6.0f)->transform());
    Picture(fill, icons.bar, fillColor, true);
    auto* slider = box->gameObject()->AddComponent<dv::ui::Slider>();
    slider->fillRect = fill;
    slider->interactable = false;
    slider->colors.disabledColor = Palette::WHITE;
    return slider;
}

// A window over a dark backdrop with a title, a message and a close button; inactive.
GameObject* Window(const std::string& name, dv::Transform* parent, const std::string& title, const std::string& message,
                   dv::ui::Button** close) {
    const Icons& icons = Icons::Get();
    auto* screen = FillBox(name, parent);
    Picture(screen, nullptr, Palette::BACKDROP, false, true);
    auto* card = Box("Card", screen->transform(), CENTER, {0.0f, 0.0f}, {760.0f, 470.0f});
    Picture(card, icons.panel, Palette::CARD, true);
    Label(Box("Title", card->transform(), TOP, {0.0f, -34.0f}, {680.0f, 90.0f}), title, 64.0f, Palette::WHITE);
    Label(Box("Message", card->transform(), CENTER, {0.0f, 20.0f}, {660.0f, 150.0f}), message, 38.0f, Palette::MUTED,
          TextAlignment::MiddleCenter, false);
    auto ok = MakeButton("CloseButton", card->transform(), BOTTOM, {0.0f, 100.0f}, {320.0f, 116.0f}, Palette::BLUE,
                         "OK", nullptr, 54.0f);
    *close = ok.button;
    screen->gameObject()->SetActive(false);
    return screen->gameObject();
}

// One line of the results: an icon, a caption, the counted number and its record crown.
struct ResultRow {
    RectTransform* box = nullptr;
    dv::ui::Text* value = nullptr;
    GameObject* crown = nullptr;
};
ResultRow Row(const std::string& name, dv::Transform* parent, float y, std::shared_ptr<dv::Sprite> icon,
              const std::string& caption, float valueSize, float captionSize = 40.0f) {
    const Icons& icons = Icons::Get();
    ResultRow row;
    row.box = Box(name, parent, TOP, {0.0f, y}, {700.0f, 84.0f});
    Picture(row.box, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true);
    float textLeft = 34.0f;
    if (icon) {
        Picture(Box("Icon", row.box->transform(), LEFT, {18.0f, 0.0f}, {66.0f, 66.0f}, LEFT), std::move(icon),
                Palette::WHITE);
        textLeft = 100.0f;
    }
    Label(Box("Caption", row.box->transform(), LEFT, {textLeft, 0.0f}, {400.0f, 70.0f}, LEFT), caption, captionSize,
          Palette::MUTED, TextAlignment::MiddleLeft);
    row.value = Label(Box("Value", row.box->transform(), RIGHT, {-96.0f, 0.0f}, {260.0f, 76.0f}, RIGHT), "0", valueSize,
                      Palette::WHITE, TextAlignment::MiddleRight);
    auto* crown = Box("Crown", row.box->transform(), RIGHT, {-18.0f, 4.0f}, {68.0f, 68.0f}, RIGHT);
    Picture(crown, icons.crown, Palette::WHITE);
    crown->gameObject()->SetActive(false);
    row.crown = crown->gameObject();
    return row;
}

void BuildSaveMe(RunSceneBuild& b, dv::Transform* screen, StatePanels& panels, AdsManager* ads) {
    GameManager& gm = *b.gm;
    const Icons& icons = Icons::Get();
    // The panel the animator shows; the run controller hides the inner save-me screen on
    // its own (no-ads builds), which the animator's showing must not undo.
    auto* holder = FillBox("SaveMePanel", screen);
    holder->gameObject()->SetActive(false);
    panels.Show({"Death Screen SaveMe"}, holder->gameObject());

    auto* card = Box("SaveMeScreen", holder->transform(), CENTER, {0.0f, 0.0f}, {860.0f, 780.0f});
    Picture(card, icons.panel, Palette::CARD, true);
    gm.saveMeScreen = card->gameObject();
    gm.saveCharacterText = Label(Box("SaveCharacter", card->transform(), TOP, {0.0f, -30.0f}, {800.0f, 120.0f}),
                                 "Save me!", 92.0f, Palette::WHITE);
    Label(Box("Hint", card->transform(), TOP, {0.0f, -150.0f}, {780.0f, 56.0f}),
          "Watch a short video to keep this run going", 36.0f, Palette::MUTED, TextAlignment::MiddleCenter, false);
    gm.saveMeBar = Bar("SaveMeBar", card->transform(), TOP, {0.0f, -232.0f}, {700.0f, 50.0f}, Palette::GOLD);

    auto revive = MakeButton("ReviveButton", card->transform(), TOP, {0.0f, -324.0f}, {560.0f, 160.0f}, Palette::GREEN,
                             "Revive", icons.heart, 70.0f);
    if (ads) revive.button->onClick.AddListener(ads, &AdsManager::ShowAd);
    gm.reSpwanButton = revive.box->gameObject();
    // The revives left, as a badge on the button's corner.
    auto* badge = Box("RevivesLeft", revive.box->transform(), {1.0f, 1.0f}, {16.0f, 22.0f}, {84.0f, 84.0f});
    Picture(badge, icons.pill, Palette::RED, true);
    gm.reviveAmountText = Label(FillBox("Count", badge->transform()), "5", 50.0f, Palette::WHITE);
    Label(Box("RevivesCaption", card->transform(), TOP, {0.0f, -510.0f}, {600.0f, 50.0f}), "revives left this run",
          30.0f, Palette::MUTED, TextAlignment::MiddleCenter, false);

    auto skip = MakeButton("SkipButton", card->transform(), BOTTOM, {0.0f, 60.0f}, {340.0f, 104.0f},
                           Palette::CARD_LIGHT, "No thanks", nullptr, 44.0f);
    skip.button->onClick.AddListener(b.gm, &GameManager::MoveToGameOverScreen);
}

// The Results and Friends tabs over the card's top edge, selected through the scene's UI.
void BuildTabs(dv::Transform* header, UI* ui, GameObject* resultsPage, GameObject* friendsPage) {
    const char* names[] = {"Results", "Friends"};
    const char* texts[] = {"Results", "Ranking"};
    for (int i = 0; i < 2; ++i) {
        auto tab = MakeButton(std::string("Tab") + names[i], header, CENTER, {-150.0f + 300.0f * i, 0.0f},
                              {280.0f, 92.0f}, Palette::BLUE, texts[i], nullptr, 44.0f);
        // The open tab is the one that cannot be pressed: it shows bright, the others dim.
        tab.button->colors.disabledColor = Palette::WHITE;
        tab.button->colors.normalColor = {0.5f, 0.55f, 0.68f, 1.0f};
        tab.button->colors.highlightedColor = {0.6f, 0.65f, 0.78f, 1.0f};
        tab.button->colors.pressedColor = {0.45f, 0.5f, 0.62f, 1.0f};
        if (ui) {
            ui->TabsFriends.push_back(tab.box->gameObject());
            dv::Ref<UI> target = ui;
            tab.button->onClick.AddListener([target, i] {
                if (UI* u = target.get()) u->ClickTabsFriends(i);
            });
        }
        const bool open = i == 0;
        tab.button->interactable = !open;
        tab.label->color = open ? Palette::WHITE : Palette::MUTED;
    }
    if (ui) ui->PanelsFriends = {resultsPage, friendsPage};
    friendsPage->SetActive(false);
}

void BuildResults(RunSceneBuild& b, dv::Transform* screen, StatePanels& panels, AdsManager* ads, UI* ui) {
    GameManager& gm = *b.gm;
    const Icons& icons = Icons::Get();
    auto* results = FillBox("ResultsPanel", screen);
    results->gameObject()->SetActive(false);
    panels.Show({"Death Screen GameOver"}, results->gameObject());
    auto* stage = Box("ResultsStage", results->transform(), CENTER, {0.0f, 0.0f}, STAGE_SIZE);

    // The card: its background turns gold-edged on a new record.
    auto* card = Box("StatsCard", stage->transform(), CENTER, CARD_AT, CARD_SIZE);
    gm.statsSprite = {ResultPanels::Normal(), ResultPanels::Record()};
    gm.statsBackGround = Picture(card, gm.statsSprite[0], Palette::WHITE, true);

    auto* page = FillBox("ResultsTab", card->transform());
    // The score leads, large.
    Label(Box("ScoreCaption", page->transform(), TOP, {0.0f, -40.0f}, {600.0f, 46.0f}), "Score", 40.0f, Palette::MUTED);
    auto* scoreBox = Box("Score", page->transform(), TOP, {0.0f, -80.0f}, {600.0f, 110.0f});
    gm.deathScreenBestScore = Label(scoreBox, "0", 104.0f, Palette::GOLD);
    auto* scoreCrown = Box("ScoreCrown", page->transform(), TOP, {-250.0f, -84.0f}, {96.0f, 96.0f});
    Picture(scoreCrown, icons.crown, Palette::WHITE);
    scoreCrown->gameObject()->SetActive(false);
    gm.scoreCrown = scoreCrown->gameObject();

    ResultRow distance = Row("DistanceRow", page->transform(), -200.0f, nullptr, "Distance", 56.0f);
    gm.deathScreenDistance = distance.value;
    gm.meterCrown = distance.crown;
    ResultRow coins = Row("CoinsRow", page->transform(), -288.0f, icons.coin, "Coins", 56.0f);
    gm.deathScreenCoins = coins.value;
    // The doubled coins float beside the count, and a handful of coins fly up from it.
    auto* plus = Box("DoubleCoinFloat", coins.box->transform(), LEFT, {200.0f, 0.0f}, {180.0f, 70.0f}, LEFT);
    gm.doubleCoinFloatText = Label(plus, "+ 0", 44.0f, Palette::GOLD, TextAlignment::MiddleLeft);
    plus->gameObject()->SetActive(false);
    auto* burst = Box("CoinsAnim", coins.box->transform(), CENTER, {120.0f, 0.0f}, {10.0f, 10.0f});
    const Vector2 spots[] = {{-90, 0}, {-30, 14}, {30, -6}, {90, 10}, {0, 24}, {-60, -16}, {60, -20}};
    for (size_t i = 0; i < std::size(spots); ++i)
        Picture(Box("Coin" + std::to_string(i), burst->transform(), CENTER, spots[i], {58.0f, 58.0f}), icons.coin,
                Palette::WHITE);
    burst->gameObject()->AddComponent<CoinBurst>();
    burst->gameObject()->SetActive(false);
    gm.coinsAnimObj = burst->gameObject();

    ResultRow infected = Row("InfectedRow", page->transform(), -376.0f, icons.infected, "Infected", 56.0f);
    gm.deathScreenInfected = infected.value;
    gm.infectedCrown = infected.crown;
    ResultRow total =
        Row("InfectedTotalRow", page->transform(), -464.0f, icons.trophy, "Infected in total", 44.0f, 34.0f);
    gm.deathScreenInfectedTotal = total.value;
    total.value->color = Palette::MUTED;

    // The ranking: the leaderboard, or its sign-in prompt while the player is signed out.
    auto* friends = FillBox("FriendsTab", card->transform());
    if (b.windows) {
        // Under the tab row that hangs over the card's top edge.
        const float inset = 24.0f, belowTabs = 24.0f;
        auto* place = FillBox("Place", friends->transform(), inset);
        place->anchoredPosition.y = -belowTabs / 2.0f;
        place->sizeDelta.y -= belowTabs;
        b.ranking = BuildLeaderboard({.place = place->transform(),
                                      .windows = b.windows,
                                      .width = CARD_SIZE.x - 2.0f * inset,
                                      .height = CARD_SIZE.y - 2.0f * inset - belowTabs})
                        .ranking;
    }
    // The card's header is its tab row; a shared picture shows the game's logo there instead.
    auto* header = Box("ResultsTitle", card->transform(), TOP, {0.0f, 52.0f}, {580.0f, 92.0f});
    BuildTabs(header->transform(), ui, page->gameObject(), friends->gameObject());
    if (RankingManager* ranking = b.ranking; ranking && ui && ui->TabsFriends.size() == 2) {
        // The board was asked for when the run began; opening the tab asks again, so the score
        // the run just uploaded is on it.
        dv::Ref<RankingManager> board = ranking;
        ui->TabsFriends[1]->GetComponent<dv::ui::Button>()->onClick.AddListener([board] {
            RankingManager* r = board;
            if (!r || !LoginWindowView::loggedIn) return;
            r->CloseRankingPanel();
            r->GetLeaderboarder();
        });
    }
    GameObject* logo = MakeGameLogo("GameLogo", card->transform(), TOP, {0.0f, 52.0f}, {520.0f, 92.0f});
    auto share = MakeButton("ShareResultsButton", page->transform(), TOP_RIGHT, {-22.0f, -22.0f}, {104.0f, 104.0f},
                            Palette::ORANGE, "", icons.share);
    if (Sharing* sharing = b.sharing) {
        sharing->gameLogo = logo;
        sharing->statsTitle = header->gameObject();
        sharing->shareScoreButton = share.box->gameObject();
        share.button->onClick.AddListener(sharing, &Sharing::ShareScreenShotUsingShareSheetInGame);
    }

    // Restart and menu under the card; the menu restarts the run until the menu exists.
    auto restart = MakeButton("RestartButton", stage->transform(), BOTTOM, {CARD_AT.x - 190.0f, BUTTONS_Y},
                              {400.0f, 136.0f}, Palette::GREEN, "Restart", icons.restart, 52.0f);
    restart.button->onClick.AddListener(b.gm, &GameManager::DeathScreenRestart);
    auto menu = MakeButton("MenuButton", stage->transform(), BOTTOM, {CARD_AT.x + 210.0f, BUTTONS_Y}, {320.0f, 136.0f},
                           Palette::BLUE, "Menu", icons.home, 52.0f);
    menu.button->onClick.AddListener(b.gm, &GameManager::OpenMainMenu);

    // The character's column: his name over the portrait, the double-coins offer at his feet.
    auto* spot = Box("PortraitSpot", stage->transform(), BOTTOM, {PORTRAIT_X, PORTRAIT_FEET}, {10.0f, PORTRAIT_TALL});
    auto* name = Box("CharacterName", stage->transform(), BOTTOM, {PORTRAIT_X, PORTRAIT_FEET + PORTRAIT_TALL + 16.0f},
                     {400.0f, 96.0f});
    Picture(name, icons.pill, Palette::SHADE, true);
    gm.deathScreenCharNameText = Label(FillBox("Text", name->transform()), "", 54.0f, Palette::WHITE);
    auto dbl = MakeButton("DoubleCoinsButton", stage->transform(), BOTTOM, {PORTRAIT_X, BUTTONS_Y}, {460.0f, 136.0f},
                          Palette::ORANGE, "Double coins", icons.coin, 42.0f);
    if (ads) dbl.button->onClick.AddListener(ads, &AdsManager::DoubleCoinAd);
    auto* adTag = Box("AdTag", dbl.box->transform(), {1.0f, 1.0f}, {10.0f, 24.0f}, {92.0f, 60.0f});
    Picture(adTag, icons.pill, Palette::RED, true);
    Picture(FillBox("Play", adTag->transform(), 10.0f), icons.play, Palette::WHITE);
    gm.doubcoinButton = dbl.box->gameObject();
    if (b.portraitSpot && b.camera) {
        auto* stand = b.portraitSpot->gameObject()->AddComponent<PortraitStand>();
        stand->marker = spot;
        stand->camera = b.camera->GetComponent<dv::Camera>();
        stand->figureHeight = 1.85f;
    }

    if (!b.portraitSpot && !gm.renderScreenObject) {
        // No portrait in this scene: an empty stand-in keeps the results' switch harmless.
        GameObject* stand = GameObject::Create("Portrait placeholder", results->transform());
        stand->SetActive(false);
        gm.renderScreenObject = stand;
    }
}

}  // namespace

void BuildDeathScreen(RunSceneBuild& b, dv::ui::Canvas& canvas) {
    GameManager& gm = *b.gm;
    AdsManager* ads = dv::FindObjectOfType<AdsManager>();
    UI* ui = canvas.gameObject()->GetComponent<UI>();

    auto* screen = FillBox("DeathScreen", canvas.transform());
    Picture(screen, nullptr, Palette::BACKDROP, false, true);
    auto* anim = screen->gameObject()->AddComponent<dv::Animator>();
    anim->SetController(Controllers::DeathScreen());
    // A revive hides the screen; its state (save-me after a revive) must survive that.
    anim->keepStateOnDisable = true;
    auto* panels = screen->gameObject()->AddComponent<StatePanels>();
    panels->animator = anim;
    panels->slideFrom = {0.0f, -140.0f};
    panels->slideSeconds = 0.3f;
    gm.deathScreen = screen->gameObject();
    gm.deathAnim = anim;

    BuildSaveMe(b, screen->transform(), *panels, ads);
    BuildResults(b, screen->transform(), *panels, ads, ui);

    dv::ui::Button* close = nullptr;
    gm.notEnoughScreen = Window("NotEnoughScreen", screen->transform(), "Not enough coins",
                                "Collect more coins on your runs, then try again.", &close);
    close->onClick.AddListener(b.gm, &GameManager::CloseNotEnoughScreen);

    // The ad player's "no video" message, unless the scene already has one.
    if (ads && !ads->errorWindowMenu) {
        dv::ui::Button* ok = nullptr;
        GameObject* window =
            Window("AdErrorWindow", screen->transform(), "No video right now", "Please try again in a moment.", &ok);
        dv::Ref<GameObject> target = window;
        ok->onClick.AddListener([target] {
            if (GameObject* w = target.get()) w->SetActive(false);
        });
        ads->errorWindowMenu = window;
    }

    screen->gameObject()->SetActive(false);
}

}  // namespace content
