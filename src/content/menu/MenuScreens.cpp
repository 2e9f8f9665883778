// The menu scene's screens: the canvas with the menu's UI, the coin balance, the tab row, the
// home panel, the options panel and the windows over every screen. The character selection,
// ranking and statistics panels are in their own files.
#include "content/anim/Controllers.h"
#include "content/build/SessionObjects.h"
#include "content/menu/MenuFocus.h"
#include "content/menu/MenuLook.h"
#include "content/menu/MenuSceneBuild.h"
#include "content/menu/MenuWidgets.h"
#include "content/online/OnlineScreens.h"
#include "content/sound/SoundBank.h"
#include "content/ui/Icons.h"
#include "content/ui/StorageWarning.h"
#include "content/ui/UiKit.h"
#include "online/LoginWindowView.h"

#include "ads/AdsManager.h"
#include "audio/AudioManager.h"
#include "frontend/ClickSoundButton.h"
#include "frontend/MainMenu.h"
#include "frontend/ToggleOptions.h"
#include "frontend/UI.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioMixer.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Ui.h"
#include "run/GameManager.h"
#include "social/Sharing.h"

#include <fmt/format.h>

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 TOP_LEFT{0.0f, 1.0f}, TOP{0.5f, 1.0f}, TOP_RIGHT{1.0f, 1.0f}, BOTTOM{0.5f, 0.0f};
constexpr Vector2 LEFT{0.0f, 0.5f}, RIGHT{1.0f, 0.5f};

// Shows the selected character's name each time its object is shown.
class SelectedNameLabel : public dv::Component {
public:
    dv::Ref<dv::ui::Text> label;
    void OnEnable() override { Show(); }
    // Again once every object has started: a first launch picks its character then.
    void Start() override { Show(); }

private:
    void Show() {
        if (dv::ui::Text* t = label) t->SetText(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR));
    }
};

dv::ui::Text* Counter(const std::string& name, dv::Transform* parent, Vector2 at, std::shared_ptr<dv::Sprite> icon,
                      dv::Color numberColor) {
    auto* pill = Box(name, parent, TOP_LEFT, at, {330.0f, 96.0f});
    Picture(pill, Icons::Get().pill, Palette::SHADE, true);
    Picture(Box("Icon", pill->transform(), LEFT, {10.0f, 0.0f}, {84.0f, 84.0f}, LEFT), std::move(icon), Palette::WHITE);
    auto* value = Box("Value", pill->transform(), LEFT, {110.0f, 0.0f}, {205.0f, 90.0f}, LEFT);
    return Label(value, "0", 58.0f, numberColor, TextAlignment::MiddleLeft);
}

void BuildTopBar(MenuSceneBuild& b, dv::Transform* root) {
    const Icons& icons = Icons::Get();
    auto* bar = FillBox("TopBar", root);
    b.menu->coinsText = Counter("Coins", bar->transform(), {36.0f, -32.0f}, icons.coin, Palette::GOLD);
    b.menu->infectedText = Counter("InfectedTotal", bar->transform(), {36.0f, -140.0f}, icons.infected, Palette::WHITE);
}

void BuildHome(MenuSceneBuild& b, GameObject& panel) {
    const Icons& icons = Icons::Get();
    dv::Transform* p = panel.transform();
    auto* title = Box("Title", p, TOP, {0.0f, -20.0f}, {860.0f, 140.0f});
    Label(title, "DRONVIK", 120.0f, Palette::GOLD);
    Label(Box("Tagline", p, TOP, {0.0f, -152.0f}, {860.0f, 56.0f}), "Outrun the horde", 40.0f, Palette::WHITE);

    auto options =
        MakeButton("OptionsButton", p, TOP_RIGHT, {-36.0f, -32.0f}, {124.0f, 124.0f}, Palette::BLUE, "", icons.gear);
    options.box->pivot = TOP_RIGHT;
    options.button->onClick.AddListener(b.ui, &UI::ShowHideOptionsPanel);

    // Share the game's link: the first press opens the button, the second shares.
    auto share =
        MakeButton("ShareButton", p, TOP_RIGHT, {-176.0f, -32.0f}, {124.0f, 124.0f}, Palette::ORANGE, "", icons.share);
    share.box->pivot = TOP_RIGHT;
    auto* shareAnim = share.box->gameObject()->AddComponent<dv::Animator>();
    shareAnim->SetController(Controllers::TwoStepButton());
    auto* shareHint = Box("ShareHint", p, TOP_RIGHT, {-36.0f, -170.0f}, {420.0f, 60.0f}, TOP_RIGHT);
    Picture(shareHint, icons.pill, Palette::SHADE, true);
    Label(FillBox("Text", shareHint->transform()), "Press again to share", 32.0f, Palette::WHITE);
    shareHint->gameObject()->SetActive(false);
    auto* shareAgain = share.box->gameObject()->AddComponent<PressAgainHint>();
    shareAgain->animator = shareAnim;
    shareAgain->hint = shareHint->gameObject();
    if (b.sharing) {
        b.sharing->shareAnim = shareAnim;
        share.button->onClick.AddListener(b.sharing, &Sharing::ShareURLUsingShareSheet);
    }

    // Play: the big button at the right, the screen's default.
    auto play = MakeButton("PlayButton", p, RIGHT, {-90.0f, 40.0f}, {500.0f, 180.0f}, Palette::GREEN, "Play",
                           icons.play, 80.0f);
    play.box->pivot = RIGHT;
    play.button->onClick.AddListener(b.menu, &MainMenu::PlayGame);
    b.defaults[UI::HOME_TAB] = play.button;

    // Training: the first press arms it (a line asks for a second), the second starts the
    // tutorial run.
    auto training = MakeButton("TrainingButton", p, RIGHT, {-90.0f, -140.0f}, {500.0f, 120.0f}, Palette::BLUE,
                               "Training", icons.training, 50.0f);
    training.box->pivot = RIGHT;
    auto* trainingAnim = training.box->gameObject()->AddComponent<dv::Animator>();
    trainingAnim->SetController(Controllers::TwoStepButton());
    b.gm->trainingButton = trainingAnim;
    training.button->onClick.AddListener(b.gm, &GameManager::EnableTutorial);
    auto* again = Box("TrainingHint", p, RIGHT, {-90.0f, -236.0f}, {500.0f, 60.0f}, RIGHT);
    Picture(again, icons.pill, Palette::SHADE, true);
    Label(FillBox("Text", again->transform()), "Press again to start", 30.0f, Palette::WHITE,
          TextAlignment::MiddleCenter, false);
    again->gameObject()->SetActive(false);
    auto* hint = training.box->gameObject()->AddComponent<PressAgainHint>();
    hint->animator = trainingAnim;
    hint->hint = again->gameObject();

    // Free coins for a short video: shown while the home screen's offer is available.
    auto freeCoins = MakeButton("FreeCoinsButton", p, LEFT, {90.0f, 40.0f}, {420.0f, 140.0f}, Palette::ORANGE,
                                "Free coins", icons.coin, 46.0f);
    freeCoins.box->pivot = LEFT;
    auto* adTag = Box("AdTag", freeCoins.box->transform(), {1.0f, 1.0f}, {6.0f, 20.0f}, {92.0f, 60.0f});
    Picture(adTag, icons.pill, Palette::RED, true);
    Picture(FillBox("Play", adTag->transform(), 10.0f), icons.play, Palette::WHITE);
    if (b.ads) freeCoins.button->onClick.AddListener(b.ads, &AdsManager::MenuAd);
    freeCoins.box->gameObject()->SetActive(false);
    b.menu->freeCoinButton = freeCoins.button;
    if (b.ads) b.ads->menuAdButton = freeCoins.box->gameObject();

    // The selected character's name under the stand.
    auto* plate = Box("CharacterName", p, BOTTOM, {0.0f, 176.0f}, {380.0f, 80.0f});
    Picture(plate, icons.pill, Palette::SHADE, true);
    auto* name = panel.AddComponent<SelectedNameLabel>();
    name->label = Label(FillBox("Text", plate->transform()), "", 50.0f, Palette::WHITE);
}

void BuildTabRow(MenuSceneBuild& b, dv::Transform* root) {
    const Icons& icons = Icons::Get();
    auto* row = Box("BottomMenu", root, BOTTOM, {0.0f, 20.0f}, {1240.0f, 130.0f});
    b.ui->BottomMenu = row->gameObject();
    struct Tab {
        int index;
        const char* name;
        const char* text;
        std::shared_ptr<dv::Sprite> icon;
    };
    const Tab tabs[] = {{1, "TabCharacters", "Runners", icons.shirt},
                        {2, "TabHome", "Home", icons.home},
                        {3, "TabRanking", "Ranking", icons.crown},
                        {4, "TabStats", "Stats", icons.chart}};
    b.ui->bottom_btn.assign(5, nullptr);  // no shop tab: entry 0 stays empty
    float x = -456.0f;
    for (const Tab& t : tabs) {
        ButtonParts tab =
            MakeTab(t.name, row->transform(), {0.5f, 0.5f}, {x, 0.0f}, {292.0f, 104.0f}, t.text, t.icon, 36.0f);
        dv::Ref<UI> ui = b.ui;
        const int32_t index = t.index;
        tab.button->onClick.AddListener([ui, index] {
            if (UI* u = ui.get()) u->animBottom_Button(index);
        });
        b.ui->bottom_btn[static_cast<size_t>(t.index)] = tab.box->gameObject();
        if (t.index == 3) {
            // The gifts badge on the ranking tab (hidden while the mailbox is empty).
            auto* badge = Box("GiftBadge", tab.box->transform(), {1.0f, 1.0f}, {0.0f, 10.0f}, {64.0f, 64.0f});
            Picture(badge, icons.pill, Palette::RED, true);
            b.ui->NbrNotifMainMenu = Label(FillBox("Count", badge->transform()), "0", 38.0f, Palette::WHITE);
            b.ui->NotifMainMenu = badge->gameObject();
            badge->gameObject()->SetActive(false);
        }
        x += 304.0f;
    }
}

void BuildWindows(MenuSceneBuild& b) {
    const Icons& icons = Icons::Get();
    // Rewarded coins, over whatever screen the ad was watched from.
    MenuWindow received = MakeWindow("ReceivedCoinsWindow", b.windows, "Coins received!",
                                     fmt::format("+{} <sprite=0> for watching.", b.settings.adsCoinAddition));
    auto ok = WindowButton(received, "ReceivedCoinsOk", "Great", Palette::GREEN, 0, icons.check);
    dv::Ref<GameObject> receivedRoot = received.root;
    ok.button->onClick.AddListener([receivedRoot] {
        if (GameObject* w = receivedRoot.get()) w->SetActive(false);
    });
    WindowKeys(received, ok.button, ok.button);
    b.gm->receivedCoinsWindow = received.root;

    if (b.ads) {
        MenuWindow error =
            MakeWindow("AdErrorWindow", b.windows, "No video right now", "Please try again in a moment.");
        auto close = WindowButton(error, "AdErrorOk", "OK", Palette::BLUE, 0);
        dv::Ref<GameObject> errorRoot = error.root;
        close.button->onClick.AddListener([errorRoot] {
            if (GameObject* w = errorRoot.get()) w->SetActive(false);
        });
        WindowKeys(error, close.button, close.button);
        b.ads->errorWindowMenu = error.root;
    }
}

// Every button of the menu clicks (the tabs and toggles click through their own steps).
void AddClicks(dv::ui::Canvas& canvas) {
    for (auto* button : canvas.gameObject()->GetComponentsInChildren<dv::ui::Button>(true))
        if (button->gameObject()->name.rfind("Tab", 0) != 0) button->gameObject()->AddComponent<ClickSoundButton>();
}

}  // namespace

void BuildMenuScreens(MenuSceneBuild& b) {
    dv::ui::Canvas* canvas = MakeCanvas("Menu", 0);
    canvas->minimumWidth = 1920.0f;  // the whole layout stays on a narrow window
    b.canvas = canvas;
    b.ui = canvas->gameObject()->AddComponent<UI>();
    b.ui->isMainScreen = true;
    if (b.audio) b.ui->Music = b.audio->menuMusic;
    auto* click = canvas->gameObject()->AddComponent<dv::AudioSource>();
    click->playOnAwake = false;
    click->outputAudioMixerGroup = SessionMixer()->FindGroup("SFX");
    b.ui->audioEffects = click;
    b.ui->click = SoundBank::Get().click;
    b.ui->charHolder = b.stand;
    b.ui->switchingChars = b.carousel;
    dv::Transform* root = canvas->transform();
    // Windows go on a canvas of their own over everything, the tab row included.
    dv::ui::Canvas* over = MakeCanvas("Menu windows", 10);
    over->minimumWidth = 1920.0f;
    b.windows = over->transform();

    const char* names[] = {"ShopPanel", "CharactersPanel", "HomePanel", "RankingPanel", "StatsPanel"};
    for (int i = 1; i < UI::OPTIONS_PANEL; ++i)
        b.panels[static_cast<size_t>(i)] = FillBox(names[i], root)->gameObject();
    BuildHome(b, *b.panels[2]);
    BuildCharacterScreen(b, *b.panels[1]);
    BuildRankingPanel(b, *b.panels[3]);
    BuildStatsPanel(b, *b.panels[4]);
    BuildTopBar(b, root);
    BuildTabRow(b, root);
    // The options come last: they cover the tab row and the top bar.
    b.panels[UI::OPTIONS_PANEL] = FillBox("OptionsPanel", root)->gameObject();
    BuildOptionsPanel(b, *b.panels[UI::OPTIONS_PANEL]);
    b.ui->Panels.clear();
    for (GameObject* panel : b.panels) b.ui->Panels.emplace_back(panel);
    // The home screen shows from the first frame; the tab row opens it properly 0.1 s later.
    for (int i = 1; i <= UI::OPTIONS_PANEL; ++i) b.panels[static_cast<size_t>(i)]->SetActive(i == UI::HOME_TAB);

    BuildWindows(b);
    BuildConsentWindow(b);
    // The leaderboard's prompt opens the same sign-in as the options' account line.
    BuildLoginWindow(b.windows, *b.ranking)->rankLoginWithFacebook = b.rankSignIn;
    AddPlayfabController();

    AddClicks(*canvas);
    AddClicks(*over);

    // The keys: one scope over the panels and the tab row (the options and the windows have
    // their own, over it).
    auto* scope = canvas->gameObject()->AddComponent<dv::ui::FocusScope>();
    auto* focus = canvas->gameObject()->AddComponent<MenuFocus>();
    focus->scope = scope;
    focus->ui = b.ui;
    for (dv::ui::Selectable* s : b.defaults) focus->defaults.emplace_back(s);
    for (dv::ui::Selectable* s : b.characterDefaults) focus->characterDefaults.emplace_back(s);
    scope->defaultSelectable = b.defaults[UI::HOME_TAB];

    AddStorageWarning();
}

SwitchRow MakeSwitchRow(dv::ui::RectTransform& card, const std::string& name, const std::string& caption,
                        std::shared_ptr<dv::Sprite> icon, float y) {
    const Icons& icons = Icons::Get();
    auto* line = Box(name + "Row", card.transform(), TOP, {0.0f, y}, {780.0f, 110.0f});
    Picture(line, icons.pill, {0.05f, 0.07f, 0.18f, 0.45f}, true);
    Picture(Box("Icon", line->transform(), LEFT, {24.0f, 0.0f}, {76.0f, 76.0f}, LEFT), std::move(icon), Palette::WHITE);
    Label(Box("Caption", line->transform(), LEFT, {126.0f, 0.0f}, {400.0f, 90.0f}, LEFT), caption, 46.0f,
          Palette::WHITE, TextAlignment::MiddleLeft);
    // The switch: a pill that reads On or Off with a picture for each.
    auto* sw = Box(name, line->transform(), RIGHT, {-20.0f, 0.0f}, {230.0f, 90.0f}, RIGHT);
    dv::ui::Image* face = Picture(sw, icons.button, Palette::GREEN, true, true);
    SwitchRow row;
    row.toggle = sw->gameObject()->AddComponent<dv::ui::Toggle>();
    row.toggle->targetGraphic = face;
    row.toggle->SetIsOnWithoutNotify(true);
    auto* picture = Box("Picture", sw->transform(), LEFT, {14.0f, 0.0f}, {62.0f, 62.0f}, LEFT);
    row.picture = Picture(picture, icons.check, Palette::WHITE);
    auto* text = Box("State", sw->transform(), RIGHT, {-18.0f, 0.0f}, {130.0f, 80.0f}, RIGHT);
    row.state = Label(text, "On", 44.0f, Palette::WHITE);
    auto* look = sw->gameObject()->AddComponent<ToggleLook>();
    look->toggle = row.toggle;
    look->face = face;
    look->onColor = Palette::GREEN;
    look->offColor = Palette::CARD_LIGHT;
    return row;
}

void BuildOptionsPanel(MenuSceneBuild& b, GameObject& panel) {
    const Icons& icons = Icons::Get();
    dv::Transform* p = panel.transform();
    Picture(dv::ui::RectTransform::Of(&panel), nullptr, Palette::BACKDROP, false, true);
    auto* card = Box("OptionsCard", p, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 890.0f});
    Picture(card, icons.panel, Palette::CARD, true);
    Label(Box("Title", card->transform(), TOP, {0.0f, -34.0f}, {800.0f, 100.0f}), "Options", 72.0f, Palette::WHITE);

    auto* options = panel.AddComponent<ToggleOptions>();
    options->toggleOn = icons.check;
    options->toggleOff = icons.speakerOff;
    struct Row {
        const char* name;
        const char* caption;
        std::shared_ptr<dv::Sprite> icon;
        int32_t id;
        float y;
    };
    const Row rows[] = {{"MusicToggle", "Music", icons.music, ToggleOptions::MUSIC, -170.0f},
                        {"EffectsToggle", "Sound effects", icons.speaker, ToggleOptions::EFFECTS, -300.0f}};
    for (const Row& r : rows) {
        const SwitchRow row = MakeSwitchRow(*card, r.name, r.caption, r.icon, r.y);
        dv::ui::Toggle* toggle = row.toggle;
        dv::ui::Image* image = row.picture;
        dv::ui::Text* state = row.state;
        if (r.id == ToggleOptions::MUSIC) {
            options->music = toggle;
            options->imgToggleMusic = image;
            options->textMusicToggle = state;
        } else {
            options->sound = toggle;
            options->imgToggleSound = image;
            options->textSoundToggle = state;
        }
        dv::Ref<ToggleOptions> target = options;
        const int32_t id = r.id;
        toggle->onValueChanged.AddListener([target, id](bool) {
            if (ToggleOptions* o = target.get()) o->ChangeToggle(id);
        });
    }
    // Whether the play statistics go to the game's server.
    BuildConsentRow(*card, -430.0f);
    // The online account: who is signed in, and the Login / Logout button.
    BuildAccountRow(card->transform(), {0.0f, -560.0f}, 780.0f);

    auto back = MakeButton("OptionsBackButton", card->transform(), BOTTOM, {0.0f, 70.0f}, {380.0f, 120.0f},
                           Palette::BLUE, "Back", icons.home, 50.0f);
    back.button->onClick.AddListener(b.ui, &UI::ShowHideOptionsPanel);
    auto* scope = panel.AddComponent<dv::ui::FocusScope>();
    scope->defaultSelectable = options->music.get();
    scope->backButton = back.button;
}

}  // namespace content
