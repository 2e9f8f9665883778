#pragma once
// AnalyticsService: the analytics library as the game sees it. An event is a name and an
// ordered list of parameters, each a name with a text or an integer value; a user property
// is a name and a text attached to the player's later events. The game ignores the outcome
// of every call: an event that cannot be delivered is the service's concern, never the
// caller's.
//
//   dv::AnalyticsService::Current().LogEvent("died", {dv::AnalyticsParameter("type", "powerbar_empty")});
//   dv::AnalyticsService::Current().SetUserProperty("version_handler", "google_play");
//
// Implementations: AnalyticsLibrary (the default: the JSON-lines file of the data folder, and
// more once brought up), JsonLinesAnalytics (that file alone) and RecordingAnalytics (tests).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dv {

struct AnalyticsParameter {
    AnalyticsParameter(std::string inName, std::string inValue) : name(std::move(inName)), value(std::move(inValue)) {}
    AnalyticsParameter(std::string inName, const char* inValue)
        : name(std::move(inName)), value(std::string(inValue)) {}
    AnalyticsParameter(std::string inName, std::string_view inValue)
        : name(std::move(inName)), value(std::string(inValue)) {}
    AnalyticsParameter(std::string inName, int64_t inValue) : name(std::move(inName)), value(inValue) {}
    AnalyticsParameter(std::string inName, int32_t inValue) : name(std::move(inName)), value(int64_t{inValue}) {}

    bool isText() const { return std::holds_alternative<std::string>(value); }
    const std::string& text() const { return std::get<std::string>(value); }
    int64_t integer() const { return std::get<int64_t>(value); }
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;

    std::string name;
    std::variant<std::string, int64_t> value;
};

// The library's predefined names. Callers take these rather than writing the names out,
// so a change of library changes them in one place.
namespace analytics {
inline constexpr char EVENT_LEVEL_START[] = "level_start";
inline constexpr char EVENT_LEVEL_END[] = "level_end";
inline constexpr char EVENT_TUTORIAL_BEGIN[] = "tutorial_begin";
inline constexpr char EVENT_TUTORIAL_COMPLETE[] = "tutorial_complete";
inline constexpr char PARAMETER_LEVEL[] = "level";
inline constexpr char PARAMETER_LEVEL_NAME[] = "level_name";
}  // namespace analytics

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void LogEvent(std::string_view name) { LogEvent(name, std::vector<AnalyticsParameter>{}); }
    void LogEvent(std::string_view name, std::initializer_list<AnalyticsParameter> parameters) {
        LogEvent(name, std::vector<AnalyticsParameter>(parameters));
    }
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    // The service the game uses: the AnalyticsLibrary unless the app or a test sets another.
    static AnalyticsService& Current();
    // Null puts the default back.
    static void SetCurrent(std::shared_ptr<AnalyticsService> service);
};

}  // namespace dv
