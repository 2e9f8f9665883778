#include "platform/services/analytics/JsonLinesAnalytics.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace dv {

namespace {
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof(buf), "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string folder) : folder_(std::move(folder)) {}

std::string JsonLinesAnalytics::path() const {
    const std::string& folder = folder_.empty() ? Application::persistentDataPath() : folder_;
    return folder + "/" + FILE_NAME;
}

void JsonLinesAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["event"] = std::string(name);
    auto params = nlohmann::ordered_json::array();
    for (const auto& p : parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        if (p.isText())
            entry["value"] = p.text();
        else
            entry["value"] = p.integer();
        params.push_back(std::move(entry));
    }
    line["params"] = std::move(params);
    // Replace invalid UTF-8 rather than throw: an object name is not ours to vouch for.
    Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void JsonLinesAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["user_property"] = std::string(name);
    line["value"] = std::string(value);
    Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void JsonLinesAnalytics::Append(const std::string& line) {
    const std::string file = path();
    std::FILE* f = std::fopen(file.c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok && !warned_) {
        warned_ = true;
        Log::Warning("analytics: cannot append to {}; events are dropped", file);
    }
    if (ok) warned_ = false;
}

}  // namespace dv
