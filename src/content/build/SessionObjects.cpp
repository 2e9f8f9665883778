#include "content/build/SessionObjects.h"

#include "ads/AdsCooldown.h"
#include "online/PlayfabController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioMixer.h"

namespace content {

std::shared_ptr<dv::AudioMixer> SessionMixer() {
    static std::shared_ptr<dv::AudioMixer> mixer = dv::AudioMixer::CreateDefault();
    return mixer;
}

AdsCooldown* AddAdsCooldown() {
    auto* keeper = dv::GameObject::Create("AdsCooldown")->AddComponent<AdsCooldown>();
    keeper->menuRewardedAd = true;
    keeper->characterRewardedAd = true;
    keeper->menuCooldownTime = MENU_AD_COOLDOWN;
    keeper->characterCooldownTime = CHARACTER_AD_COOLDOWN;
    return keeper;
}

PlayfabController* AddPlayfabController() {
    return dv::GameObject::Create("PlayfabController")->AddComponent<PlayfabController>();
}

}  // namespace content
