#pragma once
// AdsManager: one per scene. It sets up the advertising service, enables the interstitial
// counter, and drives the rewarded placement: the death screen's revive (ShowAd), the
// results' double coins (DoubleCoinAd) and the menu's free coins (MenuAd). A reward is paid
// through GameManager::AdsReward for a finished rewarded show that a press asked for, once
// per press; the manager stops listening when its scene ends, so nothing pays across scenes.
//
//   reviveButton->onClick.AddListener(adsManager, &AdsManager::ShowAd);

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/services/ads/AdService.h"

#include <string>

class AdsInter;

class AdsManager : public dv::Component, public dv::AdListener {
public:
    // The newest wins; a destroyed one reads as absent.
    static dv::Ref<AdsManager> instance;

    std::string gameId = dv::AdSettings::GameId();
    std::string myPlacementId{dv::AdSettings::REWARDED_PLACEMENT};
    std::string interPlacementId{dv::AdSettings::INTERSTITIAL_PLACEMENT};
    bool testMode = false;
    bool adsStillLoading = false;
    bool mainMenuAd = false;
    bool doubleCoinAd = false;
    dv::Ref<dv::GameObject> menuAdButton;
    dv::Ref<dv::GameObject> errorWindowMenu;
    dv::Ref<dv::GameObject> charsFreeCoinsButton;
    dv::Ref<AdsInter> interAds;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowAd();
    void DoubleCoinAd();
    void MenuAd();
    dv::Routine EnableCoinsAd();
    void AdsButtonActive();

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStarted(const std::string& placementId) override;
    void OnAdFinished(const std::string& placementId, dv::ShowResult result) override;

    // A press started a rewarded show whose result has not come yet.
    bool showPending() const { return showPending_; }
    // Rewards handed to the run controller by this manager.
    int rewardsPaid() const { return rewardsPaid_; }

private:
    bool showPending_ = false;
    int rewardsPaid_ = 0;
};
