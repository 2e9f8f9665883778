#include "ads/AdsCooldown.h"

#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

dv::Ref<AdsCooldown> AdsCooldown::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics adsCooldownStatics([] { AdsCooldown::instance = nullptr; });
}  // namespace

void AdsCooldown::Awake() {
    AdsCooldown* live = instance;
    if (live && live != this) {
        dv::Destroy(this);
        return;
    }
    instance = this;
    dv::DontDestroyOnLoad(gameObject());
}

void AdsCooldown::Update() {
    const double now = dv::Time::time();
    if (now > characterDuration) characterRewardedAd = true;
    if (now > menuDuration) menuRewardedAd = true;
}

void AdsCooldown::MainMenuAdCooldown() {
    menuDuration = static_cast<float>(dv::Time::time()) + menuCooldownTime;
    menuRewardedAd = false;
}

void AdsCooldown::SwitchCharacterAdcooldown() {
    characterDuration = static_cast<float>(dv::Time::time()) + characterCooldownTime;
    characterRewardedAd = false;
}
