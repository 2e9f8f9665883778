#include "frontend/MainMenu.h"

#include "ads/AdsCooldown.h"
#include "frontend/VersionHandler.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "run/GameManager.h"

#include <string>

dv::Ref<MainMenu> MainMenu::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics mainMenuStatics([] { MainMenu::instance = nullptr; });
}  // namespace

void MainMenu::Awake() { instance = this; }

void MainMenu::UpdateCoins() {
    if (GameManager* gm = GameManager::instance) currentCoins = gm->coinsCollected;
    if (dv::ui::Text* t = coinsText) t->SetText(std::to_string(currentCoins));
}

void MainMenu::CloseGetCoinsWindow() {
    if (dv::GameObject* w = switchGetCoinsButton) w->SetActive(false);
}

void MainMenu::SetFreeCoinsButton() {
    dv::ui::Button* button = freeCoinButton;
    if (!button) return;
    AdsCooldown* cooldown = AdsCooldown::instance;  // absent in the no-ads variant: no offer
    button->gameObject()->SetActive(cooldown && cooldown->menuRewardedAd && !VersionHandler::AdsOff());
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
