#pragma once
// MainMenu: the menu scene's controller. This holds the coin label and the home screen's
// free-coins button, which the ad rewards and the ad cool-downs drive; the character
// carousel and the play action join it with the menu.
//
//   if (MainMenu* menu = MainMenu::instance) menu->UpdateCoins();

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>

namespace dv::ui {
class Button;
class Text;
}  // namespace dv::ui

class MainMenu : public dv::Component {
public:
    // The newest wins; a destroyed one reads as absent.
    static dv::Ref<MainMenu> instance;

    dv::Ref<dv::ui::Button> freeCoinButton;
    dv::Ref<dv::GameObject> switchGetCoinsButton;
    dv::Ref<dv::ui::Text> coinsText;
    int32_t currentCoins = 0;

    void Awake() override;

    void UpdateCoins();
    void CloseGetCoinsWindow();
    // Shows the free-coins button exactly while the home-screen ad is available.
    void SetFreeCoinsButton();
    // A click on the free-coins button then also starts the home-screen cool-down.
    void SetFreeCoinsButtonSecondPart();

private:
    void StartMenuAdCooldown();
};
