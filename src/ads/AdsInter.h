#pragma once
// AdsInter: interstitials by a counter of activations. The ads manager enables this
// component at every scene start; each activation counts one, the first interstitial on an
// install comes after `firstUse` counted activations, then one every `normalReplay`. The
// counter is reset when the app quits. Nothing shows in the no-ads build variant.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <string>

class AdsInter : public dv::Component {
public:
    // The newest wins; a destroyed one reads as absent.
    static dv::Ref<AdsInter> instance;

    std::string gameId;
    std::string myPlacementId = "interstitial";
    bool testMode = false;
    bool noads = false;
    int32_t normalReplay = 3;
    int32_t firstUse = 4;
    bool isFirst = false;

    void Awake() override;
    void OnEnable() override;
    void OnApplicationQuit() override;

    void PlayInter();
};
