#include "frontend/UI.h"

#include "frontend/Character.h"
#include "frontend/ListMembers.h"
#include "frontend/MainMenu.h"
#include "frontend/StatsManager.h"
#include "frontend/internal/TabRow.h"
#include "online/InitStats.h"
#include "online/LoginWindowView.h"
#include "online/RankingManager.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Core.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "run/GameManager.h"

#include <fmt/format.h>

dv::Ref<UI> UI::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics uiStatics([] { UI::instance = nullptr; });

constexpr int32_t FRIENDS_TABS = 3;
constexpr int32_t GIFTS_TAB = 2;
constexpr int32_t RANKING_TAB = 3;
constexpr int32_t SHOP_TAB = 0;
constexpr float SWITCH_SECONDS = 0.2f;
constexpr double START_DELAY = 0.1;
constexpr dv::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
bool ActiveSelf(const dv::Ref<dv::GameObject>& go) { return go && go->activeSelf(); }
void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

void UI::Awake() {
    if (!instance) instance = this;
}

void UI::Start() {
    if (!isMainScreen) return;
    StartCoroutine("SelectButtonStart", SelectButtonStart());
    if (MainMenu* menu = MainMenu::instance) menu->SetFreeCoinsButton();
}

// ---------------------------------------------------------------- the tab row

dv::Routine UI::SelectButtonStart() {
    co_await dv::WaitForSeconds(START_DELAY);
    animBottom_Button(HOME_TAB);
    // Two starts within the wait select the tab once.
    StopCoroutine("SelectButtonStart");
}

void UI::animBottom_Button(int32_t idButton) {
    frontend::SelectTab(bottom_btn, Panels, idButton, [this](int32_t i) {
        switch (i) {
            case 1: OpenCharacterSwitch(); break;
            case HOME_TAB: OpenHomeScren(); break;
            case RANKING_TAB: OpenRankingScreen(); break;
            case 4: OpenStatScreen(); break;
            default: break;
        }
    });
    PlayAudioEffects();
    StartCoroutine(ActiveInteract(SWITCH_SECONDS, idButton));
}

dv::Routine UI::ActiveInteract(float time, int32_t idBtn) {
    co_await dv::WaitForSeconds(time);
    frontend::ReactivateTabs(bottom_btn, idBtn);
}

int32_t UI::OpenTab() const { return frontend::OpenTabOf(bottom_btn); }

void UI::OpenCharacterSwitch() {
    SetActive(charHolder, false);
    SetActive(switchingChars, true);
    if (MainMenu* menu = MainMenu::instance) {
        menu->ChooseChar();
        // The carousel goes back to entry 0 with the index, whichever tab was left last.
        menu->ResetCarousel();
        menu->UnlockCheck();
        if (dv::ui::Text* title = menu->charTittle)
            if (const Character* first = menu->CurrentCharacter()) title->SetText(first->CharName);
    }
    PlayAudioEffects();
}

void UI::OpenHomeScren() {
    SetActive(charHolder, true);
    SetActive(switchingChars, false);
    if (MainMenu* menu = MainMenu::instance) {
        menu->DisableCharSelect();
        menu->SetFreeCoinsButton();
    }
    if (GameManager* gm = GameManager::instance) gm->ResetMenuButtons();
    PlayAudioEffects();
}

void UI::OpenRankingScreen() {
    if (LoginWindowView::loggedIn)
        if (RankingManager* ranking = RankingManager::instance) ranking->GetLeaderboarder();
    if (MainMenu* menu = MainMenu::instance) menu->DisableCharSelect();
    SetActive(charHolder, false);
    SetActive(switchingChars, false);
    PlayAudioEffects();
}

void UI::OpenStatScreen() {
    if (MainMenu* menu = MainMenu::instance) menu->DisableCharSelect();
    if (StatsManager* stats = StatsManager::instance) {
        stats->SetStats();
        stats->StartPanels();
    }
    SetActive(charHolder, false);
    SetActive(switchingChars, false);
    PlayAudioEffects();
}

// ---------------------------------------------------------------- friends, options, shop

void UI::ClickTabsFriends(int32_t idtab) {
    if (idtab >= 0 && idtab < FRIENDS_TABS) {
        for (int32_t i = 0; i < FRIENDS_TABS; ++i) {
            const bool selected = i == idtab;
            const size_t k = static_cast<size_t>(i);
            if (k < TabsFriends.size()) {
                if (dv::GameObject* tab = TabsFriends[k]) {
                    if (auto* button = tab->GetComponent<dv::ui::Button>()) button->interactable = !selected;
                    if (auto* label = tab->GetComponentInChildren<dv::ui::Text>(true))
                        label->color = selected ? WHITE : colorDisableTextTabFriends;
                }
            }
            if (k < PanelsFriends.size())
                if (dv::GameObject* panel = PanelsFriends[k]) panel->SetActive(selected);
        }
    }
    PlayAudioEffects();
}

void UI::OpenTabGifts() {
    animBottom_Button(RANKING_TAB);
    ClickTabsFriends(GIFTS_TAB);
}

void UI::ShowHideOptionsPanel() {
    const dv::Ref<dv::GameObject> none;
    const dv::Ref<dv::GameObject>& options = Panels.size() > OPTIONS_PANEL ? Panels[OPTIONS_PANEL] : none;
    const dv::Ref<dv::GameObject>& home = Panels.size() > HOME_TAB ? Panels[HOME_TAB] : none;
    if (ActiveSelf(options)) {
        SetActive(options, false);
        SetActive(home, true);
        SetActive(BottomMenu, true);
        SetActive(charHolder, true);
        StartCoroutine("SelectButtonStart", SelectButtonStart());
    } else {
        SetActive(options, true);
        SetActive(home, false);
        SetActive(BottomMenu, false);
        SetActive(charHolder, false);
    }
}

void UI::SelectShopItemMoneyGems() {
    for (size_t i = 0; i < Panels.size(); ++i)
        if (i != SHOP_TAB) SetActive(Panels[i], false);
    animBottom_Button(SHOP_TAB);
    StartCoroutine(ScrollVerticalposition(0.2f));
}

void UI::SelectShopItemMoneyCoins() {
    for (size_t i = 0; i < Panels.size(); ++i)
        if (i != SHOP_TAB) SetActive(Panels[i], false);
    animBottom_Button(SHOP_TAB);
    StartCoroutine(ScrollVerticalposition(0.0f));
}

dv::Routine UI::ScrollVerticalposition(float pos) {
    co_await dv::WaitForSeconds(START_DELAY);
    if (dv::ui::ScrollRect* scroll = scrollviewShop) scroll->SetVerticalNormalizedPosition(pos);
}

// ---------------------------------------------------------------- a member's stats window

void UI::ShowStatsRank(ListMembers& Lm, int32_t id) {
    PlayAudioEffects();
    SetActive(WindowStats, true);
    if (id >= 0 && static_cast<size_t>(id) < Lm.membersList.size())
        if (dv::GameObject* window = WindowStats)
            if (auto* stats = window->GetComponent<InitStats>()) {
                const ListMembers::MembersList& m = Lm.membersList[static_cast<size_t>(id)];
                SetLabel(stats->Playername, m.Login);
                SetLabel(stats->Rank, fmt::format("{:02}", m.Level));
                SetLabel(stats->BestScore, fmt::format("{:02}", m.totalWins));
                SetLabel(stats->BestRun, m.Gain);
                if (dv::ui::Image* avatar = stats->Avatar) avatar->sprite = m.avatar;
            }
    // The shop shortcuts stand aside while the window is open; closing it brings back those
    // that were shown.
    for (auto [button, hidden] : {std::pair{&AddGems, &addGemsHidden_}, std::pair{&AddCoins, &addCoinsHidden_}}) {
        if (dv::ui::Button* b = button->get(); b && b->gameObject()->activeSelf()) {
            b->gameObject()->SetActive(false);
            *hidden = true;
        }
    }
}

void UI::HideWindowStats() {
    PlayAudioEffects();
    if (ActiveSelf(WindowStats)) SetActive(WindowStats, false);
    for (auto [button, hidden] : {std::pair{&AddGems, &addGemsHidden_}, std::pair{&AddCoins, &addCoinsHidden_}}) {
        if (!*hidden) continue;
        *hidden = false;
        if (dv::ui::Button* b = button->get()) b->gameObject()->SetActive(true);
    }
}

// ---------------------------------------------------------------- mailbox and click

void UI::Update() {
    if (!isMainScreen) return;
    dv::Transform* content = ContentMailBox;
    const int n = content ? content->childCount() : 0;
    if (n > 0) {
        if (!ActiveSelf(ViewportMailbox)) {
            SetActive(ViewportMailbox, true);
            SetActive(EmptyGiftMailBox, false);
        }
        if (!ActiveSelf(NotifMainMenu) || !ActiveSelf(NotifReceiveGift)) {
            SetActive(NotifMainMenu, true);
            SetActive(NotifReceiveGift, true);
        }
    } else {
        if (!ActiveSelf(EmptyGiftMailBox)) {
            SetActive(EmptyGiftMailBox, true);
            SetActive(ViewportMailbox, false);
        }
        if (ActiveSelf(NotifMainMenu) || ActiveSelf(NotifReceiveGift)) {
            SetActive(NotifMainMenu, false);
            SetActive(NotifReceiveGift, false);
        }
    }
    const std::string count = std::to_string(n);
    SetLabel(NbrNotifMainMenu, count);
    SetLabel(NbrNotifReceiveGift, count);
}

void UI::PlayAudioEffects() {
    dv::AudioSource* s = audioEffects;
    if (!s || s->isPlaying() || !s->gameObject()->activeInHierarchy()) return;
    s->PlayOneShot(click);
}
