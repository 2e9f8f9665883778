#include "frontend/VersionHandler.h"

#include "social/AnalyticsEvents.h"

dv::Ref<VersionHandler> VersionHandler::instance;

void VersionHandler::Awake() {
    if (!instance) instance = this;
}

void VersionHandler::Start() { SetVersion(); }

void VersionHandler::SetVersion() {
    switch (version) {
    case VersionType::normal:
        AnalyticsEvents::SetVersionHandler(AnalyticsEvents::VERSION_GOOGLE_PLAY);
        break;
    case VersionType::briskLane:
        AnalyticsEvents::SetVersionHandler(AnalyticsEvents::VERSION_BRISK_LANE);
        noAds = true;
        break;
    case VersionType::none:
        break;
    }
}

bool VersionHandler::NoAds() {
    VersionHandler* v = instance;
    return v && v->noAds;
}
