#pragma once
// Calls: the table of client calls the service answers, each a function from the request body
// to the reply's data or an error. The groups live in their own files (sign-ins, account,
// statistics, leaderboards, events); Api routes a request to its entry.

#include "server/api/ApiError.h"
#include "server/api/Service.h"

#include <nlohmann/json.hpp>

#include <span>
#include <string_view>
#include <variant>

namespace dv::server {

struct CallContext {
    Service& service;
    const nlohmann::json& body;
    std::string_view remoteAddress;
    int64_t nowUs = 0;
    int64_t callerSeq = 0;  // the signed-in player, for calls that need a session
    std::string callerId;
};

// A reply's data already written as JSON text (for the large, hot replies).
struct RawJson {
    std::string text;
};

using CallResult = std::variant<nlohmann::json, ApiError, RawJson>;
using CallHandler = CallResult (*)(CallContext&);

struct CallSpec {
    std::string_view name;
    bool needsSession;
    CallHandler handler;
};

std::span<const CallSpec> SignInCalls();
std::span<const CallSpec> AccountCalls();
std::span<const CallSpec> StatisticCalls();
std::span<const CallSpec> LeaderboardCalls();
std::span<const CallSpec> EventCalls();
std::span<const CallSpec> MessageCalls();

}  // namespace dv::server
