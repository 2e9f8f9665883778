#pragma once
// UI: the menu's tab row and panels, the friends tabs, the mailbox badges and the click
// sound. Tab i of `bottom_btn` opens `Panels[i]`: 0 shop, 1 character selection, 2 home
// (where the menu opens, 0.1 s after the scene starts), 3 ranking and friends, 4 statistics;
// `Panels[5]` is the options panel, opened over the home screen without a tab. The open tab
// is the one that cannot be pressed; no tab reacts during the 0.2 s of a switch.
//
//   ui->bottom_btn = {shopTab, charactersTab, homeTab, rankingTab, statsTab};
//   ui->Panels = {shop, characters, home, ranking, stats, options};
//   tabButton->onClick.AddListener([ui] { ui->animBottom_Button(1); });
//
// A list entry may be left empty (a scene without a shop): that tab and panel are skipped.
// The run scene's results screen carries a UI of its own (isMainScreen false) for its
// friends tabs only. The click sound plays through audioEffects, never over itself.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dv {
class AudioSource;
class AudioClip;
class GameObject;
class Transform;
namespace ui {
class Button;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace dv
class ListMembers;

class UI : public dv::Component {
public:
    // The first live one wins; a destroyed one reads as absent.
    static dv::Ref<UI> instance;
    static constexpr int32_t HOME_TAB = 2;
    static constexpr int32_t OPTIONS_PANEL = 5;

    bool isMainScreen = true;
    dv::Ref<dv::AudioSource> Music;
    dv::Ref<dv::AudioSource> audioEffects;
    std::shared_ptr<dv::AudioClip> click;
    dv::Ref<dv::ui::ScrollRect> scrollviewShop;
    dv::Ref<dv::Transform> ContentMailBox;
    dv::Ref<dv::GameObject> EmptyGiftMailBox, ViewportMailbox;
    dv::Ref<dv::GameObject> NotifMainMenu, NotifReceiveGift;
    dv::Ref<dv::ui::Text> NbrNotifMainMenu, NbrNotifReceiveGift;
    dv::Ref<dv::GameObject> BottomMenu;
    dv::Ref<dv::GameObject> WindowStats;
    dv::Ref<dv::GameObject> charHolder;
    dv::Ref<dv::GameObject> switchingChars;
    // Tab buttons: each carries a button and an animator with the boolean "open".
    std::vector<dv::Ref<dv::GameObject>> bottom_btn;
    std::vector<dv::Ref<dv::GameObject>> Panels;
    // Friends tab buttons: each carries a button, and a text label among its children.
    std::vector<dv::Ref<dv::GameObject>> TabsFriends;
    std::vector<dv::Ref<dv::GameObject>> PanelsFriends;
    dv::Color colorDisableTextTabFriends{0.5f, 0.5f, 0.5f, 1.0f};
    dv::Ref<dv::ui::Button> AddGems, AddCoins;

    void Awake() override;
    void Start() override;
    void Update() override;

    void animBottom_Button(int32_t idButton);
    void OpenHomeScren();
    void OpenCharacterSwitch();
    void OpenRankingScreen();
    void OpenStatScreen();
    // Selects friends tab 0, 1 or 2; any other index only plays the click.
    void ClickTabsFriends(int32_t idtab);
    void OpenTabGifts();
    void ShowHideOptionsPanel();
    void SelectShopItemMoneyGems();
    void SelectShopItemMoneyCoins();
    void ShowStatsRank(ListMembers& Lm, int32_t id);
    void HideWindowStats();
    void PlayAudioEffects();

    dv::Routine ActiveInteract(float time, int32_t idBtn);
    dv::Routine SelectButtonStart();
    dv::Routine ScrollVerticalposition(float pos);

    // The tab whose panel is open (its button is the one not interactable and "open"), or -1.
    int32_t OpenTab() const;

private:
    // Which shop shortcuts the member's stats window hid, to show again when it closes.
    bool addGemsHidden_ = false, addCoinsHidden_ = false;
};
