#pragma once
// AnalyticsLibrary: the analytics library the game reports to, the default AnalyticsService.
// Every event and user property goes at once to the JSON-lines file in the data folder; with the
// player's consent (AnalyticsConsent) events also go to the game's backend (BackendAnalytics),
// while a session is open, from a queue that survives restarts. The game brings the library up
// at the start of each scene, without waiting for it:
//
//   dv::AnalyticsLibrary::CheckAndFixDependenciesAsync([](dv::DependencyStatus) {
//       dv::AnalyticsLibrary::DefaultInstance();   // whatever the check found
//   });
//
// The check runs on a thread of its own (it makes sure the data folder takes the library's
// files) and reports on the main thread during the frame loop; DefaultInstance brings the library
// up for the running game and its data folder (once; later calls only return it): the backend's
// queue is read and sending starts. What the game logs before is not lost: it waits in the
// queue. The queue is written out as the game ends.

#include "platform/services/analytics/AnalyticsConsent.h"
#include "platform/services/analytics/AnalyticsService.h"
#include "platform/services/analytics/BackendAnalytics.h"
#include "platform/services/analytics/JsonLinesAnalytics.h"

#include <functional>
#include <memory>
#include <string>

namespace dv {

class MainThreadQueue;

enum class DependencyStatus { Available, UnavailableOther };

class AnalyticsLibrary final : public AnalyticsService {
public:
    // The process's library.
    static std::shared_ptr<AnalyticsLibrary> Instance();
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    static AnalyticsLibrary& DefaultInstance();

    using AnalyticsService::LogEvent;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    // Up for the running game (its engine) and its data folder.
    bool isUp() const;

    // The player's choice about the backend, for the current data folder. Granting it sends the
    // events logged from then on; refusing it also empties what was waiting.
    AnalyticsConsent::Choice consent();
    void SetConsent(bool granted);

    // How the backend's queue works (bound, batch, pauses); read when the library comes up.
    BackendAnalytics::Settings backendSettings;
    // The backend's sink of the running game, or null before anything was logged.
    BackendAnalytics* backend() const { return backend_.get(); }

private:
    AnalyticsLibrary();
    void BringUp();
    // The sink and the consent of the running game and its data folder, made on first use.
    BackendAnalytics& Sink();
    AnalyticsConsent& Consent();

    JsonLinesAnalytics file_;
    std::shared_ptr<BackendAnalytics> backend_;
    uint64_t backendEngine_ = 0;
    std::string backendFor_;
    std::unique_ptr<AnalyticsConsent> consent_;
    std::string consentFor_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::string upFor_;      // the data folder it was brought up for
    uint64_t upEngine_ = 0;  // and the engine
};

}  // namespace dv
