#pragma once
// JsonLinesAnalytics: the offline default. Each call appends one JSON object on its own line
// to "analytics.jsonl" in the data folder:
//   {"time":"2026-12-24T02:30:00Z","event":"died","params":[{"name":"type","value":"powerbar_empty"}]}
//   {"time":"2026-12-24T02:30:00Z","user_property":"version_handler","value":"google_play"}
// Parameters keep their order (a JSON array, not an object). A file that cannot be written
// is reported once to the log as a warning and the game goes on.

#include "platform/services/analytics/AnalyticsService.h"

#include <string>

namespace dv {

class JsonLinesAnalytics final : public AnalyticsService {
public:
    static constexpr char FILE_NAME[] = "analytics.jsonl";

    // Empty folder: the application's persistent data folder at the moment of each call.
    explicit JsonLinesAnalytics(std::string folder = {});

    using AnalyticsService::LogEvent;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    std::string path() const;

private:
    void Append(const std::string& line);

    std::string folder_;
    bool warned_ = false;
};

}  // namespace dv
