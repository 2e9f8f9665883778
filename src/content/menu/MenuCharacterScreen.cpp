// The character selection screen over the carousel: the name and its marks, the arrows, the
// lock, the choose or unlock button, and the windows of unlocking (the confirmation, the
// free-coins offer and the plain not-enough window).
#include "content/menu/MenuLook.h"
#include "content/menu/MenuSceneBuild.h"
#include "content/menu/MenuWidgets.h"
#include "content/ui/Icons.h"
#include "content/ui/UiKit.h"

#include "ads/AdsManager.h"
#include "frontend/MainMenu.h"
#include "platform/engine/Core.h"
#include "platform/engine/ui/Ui.h"

namespace content {

using namespace content::ui;
using dv::GameObject;
using dv::Vector2;
using dv::ui::TextAlignment;

namespace {

constexpr Vector2 TOP{0.5f, 1.0f}, CENTER{0.5f, 0.5f}, BOTTOM{0.5f, 0.0f}, LEFT{0.0f, 0.5f}, RIGHT{1.0f, 0.5f};
constexpr float ACTION_Y = 190.0f;  // the choose and unlock buttons, above the tab row

void BuildUnlockButton(MenuSceneBuild& b, dv::Transform* p, UnlockConfirm* confirm) {
    const Icons& icons = Icons::Get();
    ButtonParts unlock = MakeButton("UnlockButton", p, BOTTOM, {0.0f, ACTION_Y}, {600.0f, 160.0f}, Palette::ORANGE, "");
    dv::Transform* face = unlock.face->transform();
    Label(Box("Caption", face, LEFT, {40.0f, 0.0f}, {230.0f, 100.0f}, LEFT), "Unlock", 56.0f, Palette::WHITE,
          TextAlignment::MiddleLeft);
    // The price: a coin and the number (the other picture stands for a price in something else).
    auto* coin = Box("CoinIcon", face, RIGHT, {-236.0f, 0.0f}, {84.0f, 84.0f}, RIGHT);
    Picture(coin, icons.coin, Palette::WHITE);
    auto* other = Box("OtherIcon", face, RIGHT, {-236.0f, 0.0f}, {84.0f, 84.0f}, RIGHT);
    Picture(other, icons.infected, Palette::WHITE);
    other->gameObject()->SetActive(false);
    b.menu->unlockButtonIMG = {dv::Ref<GameObject>(coin->gameObject()), dv::Ref<GameObject>(other->gameObject())};
    b.menu->unlockButtonText = Label(Box("Price", face, RIGHT, {-30.0f, 0.0f}, {200.0f, 100.0f}, RIGHT), "0", 56.0f,
                                     Palette::WHITE, TextAlignment::MiddleRight);
    unlock.button->onClick.AddListener(confirm, &UnlockConfirm::Ask);
    unlock.box->gameObject()->SetActive(false);
    b.menu->switchUnlockButton = unlock.box->gameObject();
    b.characterDefaults.push_back(unlock.button);
}

void BuildWindows(MenuSceneBuild& b, dv::Transform* p, UnlockConfirm* confirm) {
    const Icons& icons = Icons::Get();
    MenuWindow ask = MakeWindow("ConfirmUnlockWindow", p, "Unlock this runner?", "");
    confirm->window = ask.root;
    confirm->message = ask.message;
    ask.message->fontSize = 48.0f;
    ask.message->color = Palette::WHITE;
    ButtonParts yes = WindowButton(ask, "ConfirmUnlockButton", "Unlock", Palette::GREEN, 1, icons.check);
    yes.button->onClick.AddListener(confirm, &UnlockConfirm::Confirm);
    ButtonParts no = WindowButton(ask, "CancelUnlockButton", "Cancel", Palette::CARD_LIGHT, -1);
    no.button->onClick.AddListener(confirm, &UnlockConfirm::Cancel);
    WindowKeys(ask, yes.button, no.button);

    MenuWindow offer = MakeWindow(
        "GetCoinsWindow", p, "Not enough coins",
        "Watch a short video and get " + std::to_string(b.settings.adsCoinAddition) + " <sprite=0> for free.");
    ButtonParts watch = WindowButton(offer, "WatchAdButton", "Watch", Palette::ORANGE, 1, icons.play);
    if (b.ads) {
        watch.button->onClick.AddListener(b.ads, &AdsManager::MenuAd);
        b.ads->charsFreeCoinsButton = watch.box->gameObject();
    }
    b.menu->switchButton = watch.button;
    ButtonParts later = WindowButton(offer, "CloseGetCoinsButton", "Later", Palette::CARD_LIGHT, -1);
    later.button->onClick.AddListener(b.menu, &MainMenu::CloseGetCoinsWindow);
    WindowKeys(offer, watch.button, later.button);
    b.menu->switchGetCoinsButton = offer.root;

    MenuWindow plain = MakeWindow("NotEnoughWindow", p, "Not enough coins",
                                  "Collect more coins on your runs, then come back for this runner.");
    dv::Ref<GameObject> plainRoot = plain.root;
    ButtonParts ok = WindowButton(plain, "CloseNotEnoughButton", "OK", Palette::BLUE, 0);
    ok.button->onClick.AddListener([plainRoot] {
        if (GameObject* w = plainRoot.get()) w->SetActive(false);
    });
    WindowKeys(plain, ok.button, ok.button);
    b.menu->switchNotEnoughCoinsButton = plain.root;
}

}  // namespace

void BuildCharacterScreen(MenuSceneBuild& b, GameObject& panel) {
    const Icons& icons = Icons::Get();
    dv::Transform* p = panel.transform();
    b.menu->switchingScreen = &panel;

    auto* title = Box("CharacterTitle", p, TOP, {0.0f, -28.0f}, {760.0f, 110.0f});
    b.menu->charTittle = Label(title, "", 80.0f, Palette::WHITE);
    auto* marks = panel.AddComponent<CharacterMarks>();
    marks->owned = MakeBadge("OwnedMark", p, {0.0f, -144.0f}, Palette::GREEN, icons.check, "Owned");
    marks->selected = MakeBadge("SelectedMark", p, {0.0f, -144.0f}, Palette::GOLD, icons.star, "Selected");
    marks->locked = MakeBadge("LockedMark", p, {0.0f, -144.0f}, {0.3f, 0.33f, 0.45f, 1.0f}, icons.lock, "Locked");

    ButtonParts prev =
        MakeButton("PrevCharacter", p, CENTER, {-560.0f, 40.0f}, {150.0f, 150.0f}, Palette::BLUE, "", icons.arrowLeft);
    prev.button->onClick.AddListener(b.menu, &MainMenu::MoveLeft);
    ButtonParts next =
        MakeButton("NextCharacter", p, CENTER, {560.0f, 40.0f}, {150.0f, 150.0f}, Palette::BLUE, "", icons.arrowRight);
    next.button->onClick.AddListener(b.menu, &MainMenu::MoveRight);

    // Over a character the player cannot afford yet.
    auto* lock = Box("LockImage", p, CENTER, {0.0f, 60.0f}, {180.0f, 180.0f});
    Picture(lock, icons.pill, Palette::SHADE, true);
    Picture(FillBox("Icon", lock->transform(), 34.0f), icons.lock, Palette::WHITE);
    lock->gameObject()->SetActive(false);
    b.menu->charLockedImg = lock->gameObject();

    ButtonParts choose = MakeButton("ChooseButton", p, BOTTOM, {0.0f, ACTION_Y}, {560.0f, 160.0f}, Palette::GREEN,
                                    "Play", icons.play, 70.0f);
    choose.button->onClick.AddListener(b.menu, &MainMenu::SelectCharacter);
    b.menu->switchPlayButton = choose.box->gameObject();
    b.characterDefaults.push_back(choose.button);

    auto* confirm = panel.AddComponent<UnlockConfirm>();
    BuildUnlockButton(b, p, confirm);
    BuildWindows(b, b.windows, confirm);
}

}  // namespace content
