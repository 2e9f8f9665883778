#include "frontend/VersionHandler.h"

#include "ads/AdsCooldown.h"
#include "ads/AdsManager.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "run/GameManager.h"
#include "social/AnalyticsEvents.h"

dv::Ref<VersionHandler> VersionHandler::instance;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics versionHandlerStatics([] { VersionHandler::instance = nullptr; });
}  // namespace

void VersionHandler::Awake() {
    if (!instance) instance = this;
}

void VersionHandler::Start() { SetVersion(); }

void VersionHandler::SetVersion() {
    switch (version) {
        case VersionType::normal: AnalyticsEvents::SetVersionHandler(AnalyticsEvents::VERSION_GOOGLE_PLAY); break;
        case VersionType::briskLane: {
            AnalyticsEvents::SetVersionHandler(AnalyticsEvents::VERSION_BRISK_LANE);
            noAds = true;
            GameManager* gm = GameManager::instance;
            const bool inMenu = gm && !gm->isOnGamplay;
            AdsManager* ads = AdsManager::instance;  // any of these may be absent from a scene
            if (inMenu && ads)
                if (dv::GameObject* b = ads->charsFreeCoinsButton) b->SetActive(false);
            if (ads) ads->gameObject()->SetActive(false);
            if (inMenu)
                if (AdsCooldown* cooldown = AdsCooldown::instance) {
                    dv::Destroy(cooldown->gameObject());
                    AdsCooldown::instance = nullptr;  // gone for the rest of this frame too
                }
            break;
        }
        case VersionType::none: break;
    }
}

bool VersionHandler::AdsOff() {
    VersionHandler* v = instance;
    return v && (v->noAds || v->version == VersionType::briskLane);
}

bool VersionHandler::NoAds() {
    VersionHandler* v = instance;
    return v && v->noAds;
}
