// The statistics calls: reading the player's statistics, and running a server function. The
// one function of this title, "UpdatePlayerStats", is where the game's records reach the
// service: it checks its argument and keeps each statistic at the larger of the stored and the
// sent value, so no client can lower a record or post an absurd one.
//
// A function's own failure (a bad argument, an unknown function) is not an API error: the call
// succeeds and the result's Error member says what went wrong, as the service reports script
// errors.

#include "server/api/Calls.h"
#include "server/api/Fields.h"
#include "server/api/Rules.h"
#include "server/auth/Tickets.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

namespace dv::server {
namespace {

constexpr int REVISION = 1;
constexpr size_t ARGUMENT_MAX_BYTES = 10000;

struct StatisticArgument {
    const char* member;     // in the function's argument
    const char* statistic;  // on the service
    int64_t max;            // anything above is not a record a person can play
};

// Bounds: the runner moves at most 28 m/s, so even a whole day without a death is 2.4 million
// metres; a score adds at most a few points a metre. The lifetime total of bumped people is only
// bounded by the statistic's 32-bit range.
constexpr StatisticArgument UPDATE_PLAYER_STATS[] = {
    {"playerBestScore", "PlayerBestScore", 100'000'000},
    {"playerTotalInfectedCollected", "PlayerTotalInfectedCollected", 2'000'000'000},
    {"playerBestRun", "PlayerBestRun", 10'000'000},
    {"playerBestInfectious", "PlayerBestInfectious", 1'000'000},
};

struct FunctionOutcome {
    nlohmann::json result;  // FunctionResult
    nlohmann::json error;   // ScriptExecutionError, or null
    int apiRequests = 0;
};

nlohmann::json ScriptError(std::string_view error, std::string message) {
    return {{"Error", error}, {"Message", std::move(message)}, {"StackTrace", ""}};
}

// Reads one member as a whole non-negative number within its bound; the game sends its best
// run as a float that is always whole.
std::optional<std::string> ReadStat(const nlohmann::json& argument, const StatisticArgument& a, int32_t& out) {
    auto it = argument.find(a.member);
    if (it == argument.end() || it->is_null()) return fmt::format("{} is missing", a.member);
    double value;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(a.max))
            return fmt::format("{} is above {}", a.member, a.max);
        value = static_cast<double>(it->get<int64_t>());
    } else if (it->is_number_float()) {
        value = it->get<double>();
        if (!std::isfinite(value) || value != std::floor(value))
            return fmt::format("{} must be a whole number", a.member);
    } else {
        return fmt::format("{} must be a number", a.member);
    }
    if (value < 0) return fmt::format("{} may not be negative", a.member);
    if (value > static_cast<double>(a.max)) return fmt::format("{} is above {}", a.member, a.max);
    out = static_cast<int32_t>(value);
    return std::nullopt;
}

FunctionOutcome UpdatePlayerStats(CallContext& c, const nlohmann::json* argument, const EventRecord* event) {
    FunctionOutcome out;
    if (!argument || !argument->is_object()) {
        out.error = ScriptError("JavascriptException", "UpdatePlayerStats: the argument must be an object");
        return out;
    }
    std::vector<NamedValue> values;
    for (const StatisticArgument& a : UPDATE_PLAYER_STATS) {
        int32_t v = 0;
        if (auto problem = ReadStat(*argument, a, v)) {
            out.error = ScriptError("JavascriptException", "UpdatePlayerStats: " + *problem);
            return out;
        }
        values.push_back({a.statistic, v});
    }
    const std::vector<Statistic> stored = c.service.store.MergeStatisticsMax(c.callerSeq, values, c.nowUs, event);
    c.service.boards.Apply(c.callerSeq, c.callerId, stored);
    nlohmann::json statistics = nlohmann::json::object();
    for (const Statistic& s : stored) statistics[s.name] = s.value;
    out.result = {{"messageValue", "Statistics updated"}, {"statistics", std::move(statistics)}};
    out.apiRequests = 1;
    return out;
}

CallResult ExecuteCloudScript(CallContext& c) {
    const auto started = std::chrono::steady_clock::now();
    Fields f(c.body);
    const auto name = f.String("FunctionName", Need::Required, 100);
    const nlohmann::json* argument = f.Any("FunctionParameter");
    const bool generateEvent = f.Bool("GeneratePlayStreamEvent").value_or(false);
    const auto revisionSelection = f.String("RevisionSelection", Need::Optional, 20);
    const auto specificRevision = f.Int32("SpecificRevision", Need::Optional, INT32_MIN, INT32_MAX);
    (void)f.Object("CustomTags");
    if (revisionSelection && *revisionSelection != "Live" && *revisionSelection != "Latest" &&
        *revisionSelection != "Specific")
        f.Problem("RevisionSelection", "The field RevisionSelection must be Live, Latest or Specific.");
    if (!f.ok()) return f.Error();
    if (revisionSelection == "Specific" && specificRevision.value_or(-1) != REVISION)
        return ApiError::Make(ErrorCode::CloudScriptNotFound, fmt::format("Only revision {} exists", REVISION));
    if (argument && argument->dump().size() > ARGUMENT_MAX_BYTES)
        return ApiError::Make(ErrorCode::CloudScriptFunctionArgumentSizeExceeded,
                              fmt::format("The function argument is larger than {} bytes", ARGUMENT_MAX_BYTES));

    EventRecord event;
    if (generateEvent) {
        event.id = NewEventId();
        event.name = "player_executed_cloudscript";
        event.timestampUs = c.nowUs;
        event.bodyJson = nlohmann::json({{"FunctionName", *name}, {"Revision", REVISION}}).dump();
    }
    FunctionOutcome outcome;
    bool eventWritten = false;
    if (*name == "UpdatePlayerStats") {
        outcome = UpdatePlayerStats(c, argument, generateEvent ? &event : nullptr);
        eventWritten = outcome.error.is_null();
    } else {
        outcome.error =
            ScriptError("CloudScriptNotFound", fmt::format("No function named {} was found to execute", *name));
    }
    if (generateEvent && !eventWritten) c.service.store.WriteEvent(c.callerSeq, event, c.nowUs);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    nlohmann::json data = {{"FunctionName", *name},
                           {"Revision", REVISION},
                           {"Logs", nlohmann::json::array()},
                           {"ExecutionTimeSeconds", seconds},
                           {"ProcessorTimeSeconds", seconds},
                           {"MemoryConsumedBytes", 0},
                           {"APIRequestsIssued", outcome.apiRequests},
                           {"HttpRequestsIssued", 0}};
    if (!outcome.result.is_null()) data["FunctionResult"] = std::move(outcome.result);
    if (!outcome.error.is_null()) {
        data["Logs"].push_back({{"Level", "Error"}, {"Message", outcome.error["Message"]}});
        data["Error"] = std::move(outcome.error);
    }
    return data;
}

CallResult GetPlayerStatistics(CallContext& c) {
    Fields f(c.body);
    const auto names = f.StringArray("StatisticNames", 100, rules::STATISTIC_NAME_MAX);
    const nlohmann::json* versions = f.Any("StatisticNameVersions");
    (void)f.Object("CustomTags");
    std::vector<std::pair<std::string, int64_t>> wanted;  // from StatisticNameVersions
    if (versions) {
        if (!versions->is_array() || versions->size() > 100) {
            f.Problem("StatisticNameVersions",
                      "The field StatisticNameVersions must be a list of at most 100 entries.");
        } else {
            for (const auto& v : *versions) {
                if (!v.is_object() || !v.contains("StatisticName") || !v["StatisticName"].is_string() ||
                    !v.contains("Version") || !v["Version"].is_number_integer()) {
                    f.Problem("StatisticNameVersions", "Every entry needs a StatisticName and a whole Version.");
                    break;
                }
                wanted.emplace_back(v["StatisticName"].get<std::string>(), v["Version"].get<int64_t>());
            }
        }
    }
    if (!f.ok()) return f.Error();
    const bool filtered = names.has_value() || versions;
    nlohmann::json list = nlohmann::json::array();
    for (const Statistic& s : c.service.store.GetStatistics(c.callerSeq)) {
        bool take = !filtered;
        if (names && std::find(names->begin(), names->end(), s.name) != names->end()) take = true;
        for (const auto& [n, v] : wanted)
            if (n == s.name && v == static_cast<int64_t>(s.version)) take = true;
        if (take)
            list.push_back(
                {{"StatisticName", s.name}, {"Value", s.value}, {"Version", static_cast<int64_t>(s.version)}});
    }
    return nlohmann::json{{"Statistics", std::move(list)}};
}

constexpr CallSpec CALLS[] = {
    {"GetPlayerStatistics", true, GetPlayerStatistics},
    {"ExecuteCloudScript", true, ExecuteCloudScript},
};

}  // namespace

std::span<const CallSpec> StatisticCalls() { return CALLS; }

}  // namespace dv::server
