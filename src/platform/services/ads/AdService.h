#pragma once
// AdService: the advertising service as the game sees it: placements that become ready,
// are shown, and report how the show ended. Notifications reach listeners on the main
// thread during the frame loop, never inside the call that caused them, so a caller may
// still set its own flags after Show() returns and see them when the result comes.
//
//   class AdsManager : public dv::Component, public dv::AdListener { ... };
//   auto& ads = dv::AdService::Current();
//   if (ads.IsReady("rewardedVideo")) { ads.AddListener(*this); ads.Show("rewardedVideo"); }
//
// Implementations: LocalAdService (the offline default: a full-screen house-ad player),
// ScriptedAdService (tests: queue what the next shows report).

#include <memory>
#include <string>
#include <string_view>

namespace dv {

enum class ShowResult { Failed, Skipped, Finished };

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStarted(const std::string& placementId) = 0;
    virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;

    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // The default placement (the rewarded one).
    virtual bool IsReady() const = 0;
    virtual void Show(const std::string& placementId) = 0;
    // A listener is held weakly when it is an engine object: a destroyed one is never called.
    virtual void AddListener(AdListener& listener) = 0;
    virtual void RemoveListener(AdListener& listener) = 0;
    virtual bool HasListener(const AdListener& listener) const = 0;

    // Hands queued notifications to the listeners. Not for game code: the current service is
    // pumped once per frame at the start of the frame loop of the running engine.
    virtual void DeliverPending() = 0;

    // The service the game uses; the local ad player unless the app or a test sets another
    // (null puts the local player back).
    static AdService& Current();
    static void SetCurrent(std::shared_ptr<AdService> service);
};

// Settings of the advertising service (not of the game): the game identifier given at
// initialisation and the placement names.
struct AdSettings {
    // DRONVIK_AD_GAME_ID overrides the default identifier; a value that is not seven decimal
    // digits is refused with a warning and the default is used.
    static std::string GameId();
    static constexpr std::string_view DEFAULT_GAME_ID = "3704815";
    static constexpr std::string_view REWARDED_PLACEMENT = "rewardedVideo";
    static constexpr std::string_view INTERSTITIAL_PLACEMENT = "interstitial";
};

}  // namespace dv
