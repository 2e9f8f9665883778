#pragma once
// AnalyticsLibrary: the analytics library the game reports to, the default AnalyticsService.
// Every event and user property goes at once to the JSON-lines file in the data folder. The game
// brings the library up at the start of each scene, without waiting for it:
//
//   dv::AnalyticsLibrary::CheckAndFixDependenciesAsync([](dv::DependencyStatus) {
//       dv::AnalyticsLibrary::DefaultInstance();   // whatever the check found
//   });
//
// The check runs on a thread of its own (it makes sure the data folder takes the library's
// files) and reports on the main thread during the frame loop; DefaultInstance brings the library
// up for the running game and its data folder (once; later calls only return it). What the game logs before
// is not lost: the file has it, and the library's other sinks take it from when they are up.

#include "platform/services/analytics/AnalyticsService.h"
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

private:
    AnalyticsLibrary();
    void BringUp();

    JsonLinesAnalytics file_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::string upFor_;      // the data folder it was brought up for
    uint64_t upEngine_ = 0;  // and the engine
};

}  // namespace dv
