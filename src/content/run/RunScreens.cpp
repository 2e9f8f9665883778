// The run scene's screens: HUD, pause, banners and the fade-in here; the death screen and
// the results in RunScreensDeath.cpp.
#include "content/build/SessionObjects.h"
#include "content/online/OnlineScreens.h"
#include "content/run/RunSceneBuild.h"

#include "achievements/AchievementManager.h"
#include "achievements/AchievementNotifictionController.h"
#include "audio/AudioManager.h"
#include "camera/FadeoutBlack.h"
#include "content/anim/Controllers.h"
#include "content/presentation/ScreenSpot.h"
#include "content/presentation/StatePanels.h"
#include "content/sound/SoundBank.h"
#include "content/ui/Icons.h"
#include "content/ui/ScreenMotion.h"
#include "content/ui/StorageWarning.h"
#include "content/ui/UiKit.h"
#include "frontend/UI.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Ui.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/MeterNotifictionController.h"
#include "run/RunSettings.h"

namespace content {

// The death screen and the results, wired to the run controller (RunScreensDeath.cpp).
void BuildDeathScreen(RunSceneBuild& b, dv::ui::Canvas& canvas);

namespace {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::RectTransform;
using dv::ui::TextAlignment;

constexpr Vector2 TOP_LEFT{0.0f, 1.0f}, TOP{0.5f, 1.0f}, TOP_RIGHT{1.0f, 1.0f}, CENTER{0.5f, 0.5f};

// A dark rounded pill with an icon at its left and a big number beside it.
dv::ui::Text* Counter(const std::string& name, dv::Transform* parent, Vector2 at, std::shared_ptr<dv::Sprite> icon,
                      dv::Color numberColor) {
    auto* pill = Box(name, parent, TOP_LEFT, at, {330.0f, 96.0f});
    Picture(pill, Icons::Get().pill, Palette::SHADE, true);
    Picture(Box("Icon", pill->transform(), {0.0f, 0.5f}, {10.0f, 0.0f}, {84.0f, 84.0f}, {0.0f, 0.5f}), std::move(icon),
            Palette::WHITE);
    auto* value = Box("Value", pill->transform(), {0.0f, 0.5f}, {110.0f, 0.0f}, {205.0f, 90.0f}, {0.0f, 0.5f});
    return Label(value, "0", 62.0f, numberColor, TextAlignment::MiddleLeft);
}

// A banner driven by the Banner animator: its card is shown, sliding in, while "Shown" plays.
struct Banner {
    GameObject* root = nullptr;
    dv::Animator* anim = nullptr;
    RectTransform* card = nullptr;
};
Banner MakeBanner(const std::string& name, dv::Transform* parent, Vector2 anchor, Vector2 at, Vector2 size,
                  Vector2 slideFrom, const std::shared_ptr<dv::AnimatorController>& controller,
                  const std::string& shownState) {
    Banner banner;
    auto* box = Box(name, parent, anchor, at, size);
    banner.root = box->gameObject();
    banner.anim = banner.root->AddComponent<dv::Animator>();
    banner.anim->SetController(controller);
    banner.card = FillBox("Card", box->transform());
    banner.card->gameObject()->SetActive(false);
    auto* panels = banner.root->AddComponent<StatePanels>();
    panels->animator = banner.anim;
    panels->slideFrom = slideFrom;
    panels->slideSeconds = 0.3f;
    panels->Show({shownState}, banner.card->gameObject());
    return banner;
}

void BuildHud(RunSceneBuild& b, dv::Transform* root) {
    GameManager& gm = *b.gm;
    const Icons& icons = Icons::Get();
    auto* hud = FillBox("InGameScreen", root);
    gm.inGameScreen = hud->gameObject();

    gm.coinsText = Counter("Coins", hud->transform(), {36.0f, -32.0f}, icons.coin, Palette::GOLD);
    gm.infectedText = Counter("Infected", hud->transform(), {36.0f, -140.0f}, icons.infected, Palette::WHITE);

    auto* distance = Box("Distance", hud->transform(), TOP, {0.0f, -28.0f}, {440.0f, 112.0f});
    Picture(distance, icons.pill, Palette::SHADE, true);
    gm.distanceText = Label(FillBox("Value", distance->transform()), "0M", 78.0f, Palette::WHITE);

    // The fear bar: the horde's face at its left end, the fill easing with the fear value.
    auto* barBox = Box("FearBar", hud->transform(), TOP, {56.0f, -168.0f}, {520.0f, 52.0f});
    Picture(barBox, icons.bar, Palette::SHADE, true);
    auto* fillArea = FillBox("Fill Area", barBox->transform(), 7.0f);
    auto* fill = FillBox("Fill", fillArea->transform());
    dv::ui::Image* fillImage = Picture(fill, icons.bar, {0.36f, 0.82f, 0.36f, 1.0f}, true);
    auto* slider = barBox->gameObject()->AddComponent<dv::ui::Slider>();
    slider->fillRect = fill;
    // The bar shows the fear; the player cannot drag it, and it must not look greyed out.
    slider->interactable = false;
    slider->colors.disabledColor = Palette::WHITE;
    auto* horde = Box("Horde", barBox->transform(), {0.0f, 0.5f}, {-18.0f, 0.0f}, {92.0f, 92.0f}, {1.0f, 0.5f});
    Picture(horde, icons.pill, Palette::SHADE, true);
    Picture(FillBox("Face", horde->transform(), 10.0f), icons.skull, {0.78f, 0.95f, 0.7f, 1.0f});
    auto* barAnim = barBox->gameObject()->AddComponent<dv::Animator>();
    barAnim->SetController(Controllers::FearBar());
    auto* look = barBox->gameObject()->AddComponent<FearBarLook>();
    look->animator = barAnim;
    look->fill = fillImage;
    look->frame = barBox;

    // The warning banner while the fear runs low: centred under the top band, above where the
    // camera lets the runner's head go.
    Banner warning = MakeBanner("FearWarning", hud->transform(), TOP, {0.0f, -252.0f}, {780.0f, 90.0f}, {0.0f, 60.0f},
                                Controllers::FearNotify(), "Fear Notify show");
    Picture(warning.card, icons.pill, Palette::RED, true);
    Picture(Box("Icon", warning.card->transform(), {0.0f, 0.5f}, {16.0f, 0.0f}, {68.0f, 68.0f}, {0.0f, 0.5f}),
            icons.skull, Palette::WHITE);
    auto* warnText = FillBox("Text", warning.card->transform());
    warnText->anchoredPosition = {40.0f, 0.0f};
    warnText->sizeDelta = {-110.0f, 0.0f};
    Label(warnText, "The horde is closing in!", 42.0f, Palette::WHITE);

    if (!b.fear) {
        // The fear bar belongs with its HUD; a scene without one gets it here.
        b.fear = GameObject::Create("FearSystem")->AddComponent<FearSystem>();
    }
    b.fear->fearBar = slider;
    b.fear->anim = barAnim;
    b.fear->notifyAnim = warning.anim;
    // Again now that the bar exists: its range and start value come with the settings.
    ApplyFearSettings(*b.fear, b.settings.run);

    auto pause = MakeButton("PauseButton", hud->transform(), TOP_RIGHT, {-36.0f, -32.0f}, {124.0f, 124.0f},
                            Palette::BLUE, "", icons.pause);
    pause.box->pivot = TOP_RIGHT;
    pause.button->onClick.AddListener(b.gm, &GameManager::PauseGame);
    gm.pauseButton = pause.box->gameObject();

    // Tap to start: a gently pulsing hand over the road ahead, clear of the runner.
    auto* tap = Box("TapMessage", hud->transform(), CENTER, {0.0f, 20.0f}, {640.0f, 300.0f});
    tap->gameObject()->AddComponent<Pulse>();
    auto* hand = Box("Hand", tap->transform(), TOP, {0.0f, 0.0f}, {170.0f, 170.0f});
    Picture(hand, icons.pill, Palette::SHADE, true);
    Picture(FillBox("Icon", hand->transform(), 16.0f), icons.tapHand, Palette::WHITE);
    auto* tapPill = Box("Prompt", tap->transform(), {0.5f, 0.0f}, {0.0f, 10.0f}, {520.0f, 112.0f});
    Picture(tapPill, icons.pill, Palette::SHADE, true);
    Label(FillBox("Text", tapPill->transform()), "Tap to run", 70.0f, Palette::WHITE);
    gm.tapMessage = tap->gameObject();
}

// The notices beside the road keep to the sides below the top band, clear of the runner's
// column and of the fear warning between them, down to the narrowest layout (LAYOUT_MIN_WIDTH).
constexpr float NOTICE_Y = -356.0f;
constexpr Vector2 NOTICE_SIZE{560.0f, 116.0f};

void BuildBanners(RunSceneBuild& b, dv::Transform* root) {
    const Icons& icons = Icons::Get();
    // The distance milestones: a gold card at the left, under the counters.
    Banner meter = MakeBanner("DistanceBanner", root, TOP_LEFT, {36.0f, NOTICE_Y}, NOTICE_SIZE, {-200.0f, 0.0f},
                              Controllers::Banner(), "Shown");
    Picture(meter.card, icons.pill, Palette::GOLD, true);
    auto* starBadge = Box("Star", meter.card->transform(), {0.0f, 0.5f}, {16.0f, 0.0f}, {92.0f, 92.0f}, {0.0f, 0.5f});
    Picture(starBadge, icons.pill, Shade(Palette::ORANGE, 0.85f), true);
    Picture(FillBox("Icon", starBadge->transform(), 12.0f), icons.star, Palette::WHITE);
    auto* meterText = FillBox("Text", meter.card->transform());
    meterText->anchoredPosition = {50.0f, 0.0f};
    meterText->sizeDelta = {-140.0f, 0.0f};
    auto* meterCtl = meter.root->AddComponent<MeterNotifictionController>();
    meterCtl->achievementTittleLabel = Label(meterText, "", 76.0f, Palette::INK);
    meterCtl->anim = meter.anim;
    b.gm->meterNotifictionController = meterCtl;

    // Achievements: a notice at the right, under the pause button, while the run goes on; over
    // the death screen (achievements are also announced there) in its free top-left corner.
    Banner achievement = MakeBanner("AchievementBanner", root, TOP_RIGHT, {-36.0f, NOTICE_Y}, NOTICE_SIZE,
                                    {0.0f, 60.0f}, Controllers::Banner(), "Shown");
    auto* spot = achievement.root->AddComponent<ScreenSpot>();
    spot->screen = b.gm->deathScreen;
    spot->whenUp = {.anchor = TOP_LEFT, .pivot = TOP_LEFT, .position = {36.0f, -14.0f}};
    spot->otherwise = {.anchor = TOP_RIGHT, .pivot = TOP_RIGHT, .position = {-36.0f, NOTICE_Y}};
    Picture(achievement.card, icons.panel, Palette::CARD, true);
    Picture(Box("Trophy", achievement.card->transform(), {0.0f, 0.5f}, {16.0f, 0.0f}, {84.0f, 84.0f}, {0.0f, 0.5f}),
            icons.trophy, Palette::WHITE);
    auto* caption =
        Box("Caption", achievement.card->transform(), TOP_LEFT, {116.0f, -10.0f}, {428.0f, 42.0f}, TOP_LEFT);
    Label(caption, "Achievement unlocked", 30.0f, Palette::GOLD, TextAlignment::MiddleLeft);
    auto* title =
        Box("Title", achievement.card->transform(), {0.0f, 0.0f}, {116.0f, 10.0f}, {428.0f, 60.0f}, {0.0f, 0.0f});
    auto* achCtl = achievement.root->AddComponent<AchievementNotifictionController>();
    achCtl->achievementTittleLabel = Label(title, "", 36.0f, Palette::WHITE, TextAlignment::MiddleLeft);
    achCtl->anim = achievement.anim;
    if (auto* am = dv::FindObjectOfType<AchievementManager>()) am->achievementNotifictionController = achCtl;
}

void BuildPauseScreen(RunSceneBuild& b, dv::Transform* root) {
    const Icons& icons = Icons::Get();
    auto* screen = FillBox("PauseScreen", root);
    // The backdrop catches presses, so nothing behind the pause screen reacts.
    Picture(screen, nullptr, Palette::BACKDROP, false, true);
    auto* card = Box("Card", screen->transform(), CENTER, {0.0f, 20.0f}, {720.0f, 640.0f});
    Picture(card, icons.panel, Palette::CARD, true);
    Label(Box("Title", card->transform(), TOP, {0.0f, -40.0f}, {640.0f, 120.0f}), "Paused", 96.0f, Palette::WHITE);

    auto resume = MakeButton("ResumeButton", card->transform(), CENTER, {0.0f, 40.0f}, {480.0f, 140.0f}, Palette::GREEN,
                             "Resume", icons.play, 60.0f);
    resume.button->onClick.AddListener(b.gm, &GameManager::ResumeGame);
    auto menu = MakeButton("PauseMenuButton", card->transform(), CENTER, {0.0f, -130.0f}, {480.0f, 130.0f},
                           Palette::BLUE, "Menu", icons.home, 56.0f);
    menu.button->onClick.AddListener(b.gm, &GameManager::PauseOpenMainMenu);

    screen->gameObject()->SetActive(false);
    b.gm->pauseScreen = screen->gameObject();
}

void BuildFade(RunSceneBuild& b) {
    dv::ui::Canvas* canvas = MakeCanvas("Fade canvas", 100);
    auto* black = FillBox("FadeScreen", canvas->transform());
    // The curtain lets presses through: the first tap may come while it still fades.
    dv::ui::Image* image = Picture(black, nullptr, {0.0f, 0.0f, 0.0f, 1.0f});
    auto* fade = black->gameObject()->AddComponent<FadeoutBlack>();
    fade->blackScreen = image;
    fade->waitToFade = 0.3f;
    fade->fadeSpeed = 2.0f;
    b.gm->fadeScreen = black->gameObject();
}

// The friends tabs and the results' other controls click through the menu UI's sound.
void AddClicks(dv::ui::Canvas& canvas, UI* ui) {
    if (!ui) return;
    for (auto* button : canvas.gameObject()->GetComponentsInChildren<dv::ui::Button>(true))
        if (button->gameObject()->name.rfind("Tab", 0) != 0) button->onClick.AddListener(ui, &UI::PlayAudioEffects);
}

}  // namespace

void BuildScreens(RunSceneBuild& b) {
    if (!b.gm) return;

    dv::ui::Canvas* hud = MakeCanvas("HUD", 0);
    BuildHud(b, hud->transform());

    dv::ui::Canvas* death = MakeCanvas("Death screen", 5);
    // The results' friends tabs belong to this scene's UI (not the menu's).
    UI* ui = death->gameObject()->AddComponent<UI>();
    ui->isMainScreen = false;
    ui->colorDisableTextTabFriends = Palette::MUTED;
    auto* click = death->gameObject()->AddComponent<dv::AudioSource>();
    click->playOnAwake = false;
    AudioManager* am = b.audio ? b.audio : dv::FindObjectOfType<AudioManager>();
    if (am && am->audioMixer) click->outputAudioMixerGroup = am->audioMixer->FindGroup("SFX");
    ui->audioEffects = click;
    ui->click = SoundBank::Get().click;
    // The online account's windows open over the results.
    dv::ui::Canvas* online = MakeCanvas("Online windows", 8);
    b.windows = online->transform();
    BuildDeathScreen(b, *death);
    if (b.ranking) BuildLoginWindow(b.windows, *b.ranking);
    AddPlayfabController();

    // Above the notices: a paused game shows nothing but its pause screen.
    dv::ui::Canvas* pause = MakeCanvas("Pause screen", 25);
    BuildPauseScreen(b, pause->transform());

    dv::ui::Canvas* banners = MakeCanvas("Banners", 20);
    BuildBanners(b, banners->transform());

    BuildFade(b);
    // Above the screens, below the fade: said once, when progress cannot reach the disk.
    AddStorageWarning();

    for (dv::ui::Canvas* c : {hud, death, pause, online}) AddClicks(*c, ui);
    AddScreenFocus(b);
}

}  // namespace content
