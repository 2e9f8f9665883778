#include "frontend/MainMenu.h"

#include "ads/AdsCooldown.h"
#include "frontend/Character.h"
#include "frontend/VersionHandler.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "run/GameManager.h"
#include "social/AnalyticsEvents.h"

#include <algorithm>
#include <string>

dv::Ref<MainMenu> MainMenu::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics mainMenuStatics([] { MainMenu::instance = nullptr; });

constexpr double COINS_REFRESH_DELAY = 0.2;

void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
bool Shows(const dv::Ref<dv::GameObject>& go) { return go && go->activeInHierarchy(); }
}  // namespace

// ---------------------------------------------------------------- creation and scene start

void MainMenu::Awake() {
    instance = this;
    // The storage permissions asked for on phones have no counterpart on the desktop: the
    // save files live in the game's own data folder.
    charStats.clear();
    for (const dv::Ref<dv::GameObject>& go : theChars)
        charStats.emplace_back(go ? go->GetComponent<Character>() : nullptr);
}

void MainMenu::Start() {
    if (introLoading) return;
    if (GameManager* gm = GameManager::instance) currentCoins = gm->coinsCollected;
    Invoke(&MainMenu::UpdateCoins, COINS_REFRESH_DELAY);

    if (dv::Transform* row = charSwitchHolder) camTargetPos = row->localPosition();
    camStartPos = camTargetPos;

    unlockedChars.assign(theChars.size(), false);
    LoadChars();

    // The first character is always free; on a fresh install it is also the selected one.
    if (!unlockedChars.empty() && !unlockedChars[0]) {
        unlockedChars[0] = true;
        dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, theChars[0] ? theChars[0]->name : std::string());
    }
}

void MainMenu::OnEnable() {
    // The loading screen's copy has no carousel to browse.
    if (introLoading) return;
    dv::Gestures::onSwipe.AddListener(this, &MainMenu::OnSwipe);
}

void MainMenu::OnDisable() { dv::Gestures::onSwipe.RemoveListener(this, &MainMenu::OnSwipe); }

void MainMenu::OnSwipe(dv::SwipeDirection direction, dv::GestureSource source) {
    if (direction != dv::SwipeDirection::Left && direction != dv::SwipeDirection::Right) return;
    const bool left = direction == dv::SwipeDirection::Left;
    if (source == dv::GestureSource::Pointer) {
        // The row follows the finger: a swipe to the left brings in the next character.
        if (left)
            OnSwipeLeft();
        else
            OnSwipeRight();
    } else if (TakesCarouselSwipes()) {
        // Arrow keys and the pad point where the player wants to go, like the arrow buttons.
        if (left)
            MoveLeft();
        else
            MoveRight();
    }
}

// ---------------------------------------------------------------- the frame

void MainMenu::Update() {
    if (introLoading) return;
    if (dv::Transform* row = charSwitchHolder)
        row->SetLocalPosition(dv::Mathf::Lerp(row->localPosition(), camTargetPos, cameraSpeed * dv::Time::deltaTime()));
    if (dv::ui::Text* t = coinsText) t->SetText(std::to_string(currentCoins));
    if (dv::ui::Text* t = infectedText)
        if (GameManager* gm = GameManager::instance) t->SetText(std::to_string(gm->totalInfectedCollected));
}

void MainMenu::UpdateCoins() {
    if (GameManager* gm = GameManager::instance) currentCoins = gm->coinsCollected;
}

// ---------------------------------------------------------------- the selection screen

void MainMenu::ChooseChar() {
    SetActive(switchingScreen, true);
    ShowTitle();
    UnlockCheck();
}

void MainMenu::DisableCharSelect() {
    SetActive(switchingScreen, false);
    camTargetPos = camStartPos;
}

void MainMenu::ResetCarousel() {
    currentChar = 0;
    camTargetPos = camStartPos;
}

bool MainMenu::IsUnlocked(int32_t i) const {
    if (i < 0 || i >= count()) return false;
    const size_t k = static_cast<size_t>(i);
    if (k < unlockedChars.size() && unlockedChars[k]) return true;
    const Character* c = k < charStats.size() ? charStats[k].get() : nullptr;
    return c && !c->coinsOrPaid;
}

Character* MainMenu::CurrentCharacter() const {
    if (currentChar < 0 || currentChar >= count() || static_cast<size_t>(currentChar) >= charStats.size())
        return nullptr;
    return charStats[static_cast<size_t>(currentChar)].get();
}

void MainMenu::UnlockCheck() {
    if (IsUnlocked(currentChar)) {
        SetActive(charLockedImg, false);
        SetActive(switchPlayButton, true);
        SetActive(switchUnlockButton, false);
    } else if (const Character* c = CurrentCharacter()) {
        SetActive(switchPlayButton, false);
        if (!unlockButtonIMG.empty()) SetActive(unlockButtonIMG[0], true);
        if (unlockButtonIMG.size() > 1) SetActive(unlockButtonIMG[1], false);
        if (dv::ui::Text* t = unlockButtonText) {
            t->gameObject()->SetActive(true);
            t->SetText(std::to_string(c->price));
        }
        SetActive(switchUnlockButton, true);
        SetActive(charLockedImg, currentCoins <= c->price);
    }
    SetActive(switchGetCoinsButton, false);
}

void MainMenu::ShowTitle() {
    if (dv::ui::Text* t = charTittle)
        if (const Character* c = CurrentCharacter()) t->SetText(c->CharName);
}

void MainMenu::MoveRight() {
    if (theChars.empty()) return;
    if (currentChar < count() - 1) {
        camTargetPos.x -= CHARACTER_SPACING;
        currentChar += 1;
    } else {
        camTargetPos = camStartPos;
        currentChar = 0;
    }
    UnlockCheck();
    ShowTitle();
}

void MainMenu::MoveLeft() {
    if (theChars.empty()) return;
    if (currentChar >= 1) {
        camTargetPos.x += CHARACTER_SPACING;
        currentChar -= 1;
    } else {
        // The last entry's place (3 - 3N for a carousel that starts at x = 0).
        camTargetPos.x = camStartPos.x - CHARACTER_SPACING * static_cast<float>(count() - 1);
        currentChar = count() - 1;
    }
    UnlockCheck();
    ShowTitle();
}

bool MainMenu::TakesCarouselSwipes() const {
    return Shows(switchingScreen) && !Shows(switchGetCoinsButton) && !Shows(switchNotEnoughCoinsButton);
}

void MainMenu::OnSwipeLeft() {
    if (TakesCarouselSwipes()) MoveRight();
}

void MainMenu::OnSwipeRight() {
    if (TakesCarouselSwipes()) MoveLeft();
}

// ---------------------------------------------------------------- unlocking and playing

void MainMenu::UnlockChar() {
    const Character* c = CurrentCharacter();
    GameManager* gm = GameManager::instance;
    if (!c || !gm || IsUnlocked(currentChar)) return;

    if (currentCoins < c->price) {
        // No ads in this build, or no cool-down keeper to ask: there is no offer to make.
        AdsCooldown* cooldown = VersionHandler::AdsOff() ? nullptr : AdsCooldown::instance.get();
        if (!cooldown || !cooldown->characterRewardedAd) {
            SetActive(switchNotEnoughCoinsButton, true);
            return;
        }
        SetActive(switchGetCoinsButton, true);
        if (dv::ui::Button* watch = switchButton) {
            // Once, however often the window opens.
            watch->onClick.RemoveListener(this, &MainMenu::StartCharacterAdCooldown);
            watch->onClick.AddListener(this, &MainMenu::StartCharacterAdCooldown);
        }
        return;
    }

    // The unlock is on disk before the coins are taken: a crash between the two writes
    // leaves the character paid for at worst, never the coins gone without the character.
    const size_t k = static_cast<size_t>(currentChar);
    if (unlockedChars.size() < theChars.size()) unlockedChars.resize(theChars.size(), false);
    unlockedChars[k] = true;
    if (!dv::SaveSystem::SavePlayer(*this)) {
        unlockedChars[k] = false;
        dv::Log::Error("{} stays locked: the character list could not be saved, no coins were taken", c->CharName);
        return;
    }
    currentCoins -= c->price;
    gm->coinsCollected = currentCoins;
    gm->SaveStats();
    dv::Prefs::SetInt(dv::PREF_COINS_COLLECTED, currentCoins);
    UnlockCheck();
    AnalyticsEvents::BoughtCharacter(theChars[k] ? theChars[k]->name : std::string());
}

void MainMenu::CloseGetCoinsWindow() { SetActive(switchGetCoinsButton, false); }

void MainMenu::SelectCharacter() {
    if (!IsUnlocked(currentChar)) return;  // a locked character cannot be played
    const dv::Ref<dv::GameObject>& chosen = theChars[static_cast<size_t>(currentChar)];
    dv::Prefs::SetString(dv::PREF_SELECTED_CHAR, chosen ? chosen->name : std::string());
    SaveChars();
    PlayGame();
}

void MainMenu::PlayGame() {
    // The character the run will place, whichever screen the press came from.
    AnalyticsEvents::MenuPlayedButton(dv::Prefs::GetString(dv::PREF_SELECTED_CHAR));
    dv::SceneManager::LoadScene(levelToLoad);
}

void MainMenu::SaveChars() { (void)dv::SaveSystem::SavePlayer(*this); }

void MainMenu::LoadChars() {
    std::optional<dv::PlayerData> saved = dv::SaveSystem::LoadPlayer();
    if (!saved) return;
    const size_t n = std::min(unlockedChars.size(), saved->switchCharUnlocked.size());
    for (size_t i = 0; i < n; ++i) unlockedChars[i] = saved->switchCharUnlocked[i];
}

std::vector<std::string> MainMenu::CharNames() const {
    std::vector<std::string> names;
    names.reserve(theChars.size());
    for (const dv::Ref<dv::GameObject>& go : theChars) names.push_back(go ? go->name : std::string());
    return names;
}

// ---------------------------------------------------------------- the free-coins offers

void MainMenu::SetFreeCoinsButton() {
    dv::ui::Button* button = freeCoinButton;
    if (!button) return;
    // The variant first: the no-ads build has removed the cool-down keeper.
    const bool available = !VersionHandler::AdsOff() && AdsCooldown::instance && AdsCooldown::instance->menuRewardedAd;
    button->gameObject()->SetActive(available);
}

void MainMenu::SetFreeCoinsButtonSecondPart() {
    dv::ui::Button* button = freeCoinButton;
    if (!button) return;
    // Once per button, however often the ad becomes ready.
    button->onClick.RemoveListener(this, &MainMenu::StartMenuAdCooldown);
    button->onClick.AddListener(this, &MainMenu::StartMenuAdCooldown);
}

void MainMenu::StartMenuAdCooldown() {
    if (AdsCooldown* cooldown = AdsCooldown::instance) cooldown->MainMenuAdCooldown();
}

void MainMenu::StartCharacterAdCooldown() {
    if (AdsCooldown* cooldown = AdsCooldown::instance) cooldown->SwitchCharacterAdcooldown();
}

void MainMenu::EnableTutorial() {}
