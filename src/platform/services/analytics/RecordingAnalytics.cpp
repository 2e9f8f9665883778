#include "platform/services/analytics/RecordingAnalytics.h"

namespace dv {

void RecordingAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    Call c;
    c.kind = Call::Kind::EVENT;
    c.name = std::string(name);
    c.parameters = parameters;
    calls_.push_back(std::move(c));
}

void RecordingAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    Call c;
    c.kind = Call::Kind::USER_PROPERTY;
    c.name = std::string(name);
    c.value = std::string(value);
    calls_.push_back(std::move(c));
}

std::vector<RecordingAnalytics::Call> RecordingAnalytics::Events(std::string_view name) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.kind == Call::Kind::EVENT && c.name == name) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingAnalytics::EventNames() const {
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.kind == Call::Kind::EVENT) out.push_back(c.name);
    return out;
}

}  // namespace dv
