#pragma once
// VersionHandler: the build-variant switch in the menu and run scenes. When its scene starts
// it reports the variant to analytics and, in the partner variant, turns every
// advertisement off (noAds, the ads manager's object, and in the menu the free-coins button
// and the cool-down keeper).
//
//   bool adsOn = !(VersionHandler::instance && VersionHandler::instance->noAds);

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <cstdint>

class VersionHandler : public dv::Component {
public:
    enum class VersionType : int32_t { normal = 0, briskLane = 1, none = 2 };

    // The first live handler wins; a destroyed one reads as absent.
    static dv::Ref<VersionHandler> instance;

    VersionType version = VersionType::normal;
    bool noAds = false;

    void Awake() override;
    void Start() override;
    void SetVersion();

    // The no-ads question as the rest of the game asks it: an absent handler means ads on.
    static bool NoAds();
    // The same, already true before SetVersion has run in this scene (the partner variant is
    // known from creation), so an ad component that starts first shows nothing either.
    static bool AdsOff();
};
