#pragma once
// AdsCooldown: the cool-downs of the two menu offers of a rewarded ad (the home screen's
// free coins and the character screen's offer). One keeper lives across scene loads, so a
// cool-down started in the menu keeps running through runs; the times are game time, so
// they stand still while the game is paused.
//
//   if (AdsCooldown* cd = AdsCooldown::instance; cd && cd->characterRewardedAd) ...offer...

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class AdsCooldown : public dv::Component {
public:
    // The first live keeper wins; a later one removes itself.
    static dv::Ref<AdsCooldown> instance;

    bool menuRewardedAd = true;
    bool characterRewardedAd = true;
    float menuCooldownTime = 0.0f;
    float characterCooldownTime = 0.0f;
    float menuDuration = 0.0f;
    float characterDuration = 0.0f;

    void Awake() override;
    void Update() override;

    void MainMenuAdCooldown();
    void SwitchCharacterAdcooldown();
};
