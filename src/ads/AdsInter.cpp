#include "ads/AdsInter.h"

#include "frontend/VersionHandler.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefs.h"
#include "platform/services/ads/AdService.h"

dv::Ref<AdsInter> AdsInter::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics adsInterStatics([] { AdsInter::instance = nullptr; });
}  // namespace

void AdsInter::Awake() { instance = this; }

void AdsInter::OnEnable() {
    // Whatever order the scene starts in, the partner build never shows an interstitial.
    if (VersionHandler::AdsOff()) return;

    if (dv::Prefs::HasKey(dv::PREF_FIRST_RUN)) {
        isFirst = dv::Prefs::GetInt(dv::PREF_FIRST_RUN) == 0;
    } else {
        dv::Prefs::SetInt(dv::PREF_FIRST_RUN, 0);
        isFirst = true;
    }
    if (!dv::Prefs::HasKey(dv::PREF_INTER_COUNT)) {
        dv::Prefs::SetInt(dv::PREF_INTER_COUNT, 0);
        return;
    }
    PlayInter();
    dv::Prefs::SetInt(dv::PREF_INTER_COUNT, dv::Mathf::SaturatingAdd(dv::Prefs::GetInt(dv::PREF_INTER_COUNT), 1));
}

void AdsInter::OnApplicationQuit() { dv::Prefs::SetInt(dv::PREF_INTER_COUNT, 0); }

void AdsInter::PlayInter() {
    const int32_t count = dv::Prefs::GetInt(dv::PREF_INTER_COUNT);
    if (isFirst) {
        if (count >= firstUse) {
            dv::AdService::Current().Show(myPlacementId);
            dv::Prefs::SetInt(dv::PREF_INTER_COUNT, 0);
            dv::Prefs::SetInt(dv::PREF_FIRST_RUN, 1);
        }
    } else if (count >= normalReplay) {
        dv::AdService::Current().Show(myPlacementId);
        dv::Prefs::SetInt(dv::PREF_INTER_COUNT, 0);
    }
}
