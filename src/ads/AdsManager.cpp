#include "ads/AdsManager.h"

#include "ads/AdsCooldown.h"
#include "ads/AdsInter.h"
#include "frontend/MainMenu.h"
#include "frontend/VersionHandler.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "run/GameManager.h"

dv::Ref<AdsManager> AdsManager::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics adsManagerStatics([] { AdsManager::instance = nullptr; });

bool InMenu() {
    GameManager* gm = GameManager::instance;
    return gm && !gm->isOnGamplay;
}
}  // namespace

void AdsManager::Awake() { instance = this; }

void AdsManager::Start() {
    // The partner variant may not have switched this object off yet: start nothing.
    if (VersionHandler::AdsOff()) return;
    dv::AdService& ads = dv::AdService::Current();
    if (ads.IsSupported() && !ads.IsInitialized()) ads.Initialize(gameId, false);
    if (AdsInter* inter = interAds) inter->SetEnabled(true);
}

void AdsManager::OnDestroy() {
    // A scene that ends mid-show must not leave the service calling this object, nor pay the next scene.
    dv::AdService& ads = dv::AdService::Current();
    if (ads.HasListener(*this)) ads.RemoveListener(*this);
    if (instance.get() == this) instance = nullptr;
}

void AdsManager::ShowAd() {
    if (!isActiveAndEnabled() || VersionHandler::AdsOff()) return;
    if (showPending_) return;  // one press, one show
    dv::AdService& ads = dv::AdService::Current();
    if (ads.IsReady(std::string(dv::AdSettings::REWARDED_PLACEMENT))) {
        ads.AddListener(*this);
        showPending_ = true;
        ads.Show(myPlacementId);
    } else if (dv::GameObject* w = errorWindowMenu) {
        w->SetActive(true);
    }
}

void AdsManager::MenuAd() {
    ShowAd();
    mainMenuAd = true;
}

void AdsManager::DoubleCoinAd() {
    ShowAd();
    doubleCoinAd = true;
}

dv::Routine AdsManager::EnableCoinsAd() {
    co_await dv::WaitUntil([] { return dv::AdService::Current().IsReady(); });
    AdsButtonActive();
}

void AdsManager::AdsButtonActive() {
    AdsCooldown* cooldown = AdsCooldown::instance;
    if (!InMenu() || !cooldown || !cooldown->menuRewardedAd) return;
    if (dv::GameObject* b = menuAdButton) b->SetActive(true);
    if (MainMenu* menu = MainMenu::instance) menu->SetFreeCoinsButtonSecondPart();
}

void AdsManager::OnAdReady(const std::string&) {
    // Readiness alone never starts a show: shows come from presses only, so a placement that
    // becomes ready while one plays, or after a failed one, shows nothing unasked.
}

void AdsManager::OnAdError(const std::string&) {}

void AdsManager::OnAdStarted(const std::string&) {}

void AdsManager::OnAdFinished(const std::string& placementId, dv::ShowResult result) {
    // Only the rewarded show a press asked for pays, and only once.
    if (placementId != myPlacementId || !showPending_) return;
    showPending_ = false;
    dv::AdService& ads = dv::AdService::Current();
    switch (result) {
        case dv::ShowResult::Finished:
            if (GameManager* gm = GameManager::instance) {
                // A revive needs one left: a late or extra reward must not revive past the limit.
                const bool revive = gm->inGameAdReward && !doubleCoinAd;
                if (!revive || gm->adsWatchCount >= 0) {
                    ++rewardsPaid_;
                    gm->AdsReward();
                }
            }
            ads.RemoveListener(*this);
            break;
        case dv::ShowResult::Skipped: ads.RemoveListener(*this); break;
        case dv::ShowResult::Failed:
            // The run scene stays silent (the save-me countdown goes on) and keeps listening.
            if (InMenu()) {
                if (dv::GameObject* w = errorWindowMenu) w->SetActive(true);
                ads.RemoveListener(*this);
            }
            break;
    }
}
