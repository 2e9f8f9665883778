#pragma once
// RecordingAnalytics: the test double. It keeps every call in order, so a test can compare
// the exact names, parameters and order a flow sent.
//
//   auto rec = std::make_shared<dv::RecordingAnalytics>();
//   dv::AnalyticsService::SetCurrent(rec);
//   ...
//   EXPECT_EQ(rec->Events("died").size(), 1u);

#include "platform/services/analytics/AnalyticsService.h"

#include <string>
#include <vector>

namespace dv {

class RecordingAnalytics final : public AnalyticsService {
public:
    struct Call {
        enum class Kind { EVENT, USER_PROPERTY };
        Kind kind = Kind::EVENT;
        std::string name;
        std::vector<AnalyticsParameter> parameters;  // events
        std::string value;                           // user properties
    };

    using AnalyticsService::LogEvent;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    const std::vector<Call>& calls() const { return calls_; }
    // The events with this name, in order.
    std::vector<Call> Events(std::string_view name) const;
    // The names of every event, in order (user properties left out).
    std::vector<std::string> EventNames() const;
    void Clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace dv
