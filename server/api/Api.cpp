#include "server/api/Api.h"

#include "server/auth/Tickets.h"
#include "server/core/Log.h"

#include <fmt/format.h>

#include <chrono>

namespace dv::server {

namespace {

constexpr size_t TICKET_MAX = 512;

bool IsJsonContentType(std::string_view type) {
    // "application/json", optionally with parameters ("; charset=utf-8"), in any case.
    constexpr std::string_view want = "application/json";
    if (type.size() < want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
        char c = type[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    const std::string_view rest = type.substr(want.size());
    return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

// Written around the data rather than built as one more JSON value, which would copy it.
ApiResponse SuccessText(std::string_view data) {
    ApiResponse r;
    r.status = 200;
    r.body.reserve(data.size() + 40);
    r.body.append(R"({"code":200,"status":"OK","data":)").append(data).append("}");
    return r;
}

ApiResponse Success(const nlohmann::json& data) {
    if (data.is_null()) return SuccessText("{}");
    return SuccessText(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

Api::Api(Service& service) : service_(service) {
    for (auto group :
         {SignInCalls(), AccountCalls(), StatisticCalls(), LeaderboardCalls(), EventCalls(), MessageCalls()})
        for (const CallSpec& spec : group) calls_.emplace(spec.name, Entry{&spec, std::make_unique<CallMetrics>()});
}

ApiResponse Api::ErrorReply(const ApiError& error) {
    ApiResponse r;
    r.status = error.httpCode;
    r.body = error.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    r.retryAfterSeconds = error.retryAfterSeconds;
    return r;
}

ApiResponse Api::Handle(const ApiRequest& request) {
    auto it = calls_.find(request.call);
    if (it == calls_.end()) {
        ApiError e = ApiError::Make(ErrorCode::InvalidRequest, "This server does not answer that call");
        e.httpCode = 404;
        return ErrorReply(e);
    }
    const auto started = std::chrono::steady_clock::now();
    inFlight_.fetch_add(1, std::memory_order_relaxed);
    ApiResponse r = Run(it->second, request);
    inFlight_.fetch_sub(1, std::memory_order_relaxed);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    it->second.metrics->latency.Add(static_cast<uint64_t>(micros));
    if (r.status != 200) it->second.metrics->errors.fetch_add(1, std::memory_order_relaxed);
    return r;
}

ApiResponse Api::Run(const Entry& entry, const ApiRequest& request) {
    const CallSpec& spec = *entry.spec;
    if (!IsJsonContentType(request.contentType))
        return ErrorReply(ApiError::Make(ErrorCode::InvalidContentType, "The body must be sent as application/json"));
    ParsedBody body = ParseRequestBody(request.body, service_.config.limits);
    if (body.problem != InputProblem::None) {
        ApiError e = ApiError::Make(ErrorCode::InvalidRequest, "The request body was refused: " + body.detail);
        if (body.problem == InputProblem::TooLarge) e.httpCode = 413;
        return ErrorReply(e);
    }
    CallContext context{service_, body.value, request.remoteAddress, service_.Now(), 0, {}};
    try {
        if (spec.needsSession) {
            if (request.authorization.empty())
                return ErrorReply(
                    ApiError::Make(ErrorCode::NotAuthenticated, "This call needs a session ticket (X-Authorization)"));
            std::optional<SessionRecord> session;
            if (request.authorization.size() <= TICKET_MAX)
                session = service_.store.FindSession(HashTicket(request.authorization));
            if (!session)
                return ErrorReply(ApiError::Make(ErrorCode::InvalidSessionTicket, "The session ticket is not valid"));
            if (session->expiresUs <= context.nowUs)
                return ErrorReply(
                    ApiError::Make(ErrorCode::ExpiredAuthToken, "The session ticket has expired; sign in again"));
            context.callerSeq = session->playerSeq;
            context.callerId = std::move(session->playerId);
        }
        CallResult result = spec.handler(context);
        if (auto* error = std::get_if<ApiError>(&result)) return ErrorReply(*error);
        if (auto* raw = std::get_if<RawJson>(&result)) return SuccessText(raw->text);
        return Success(std::get<nlohmann::json>(result));
    } catch (const StoreError& e) {
        log::Error("{}: the database failed: {}", spec.name, e.what());
        return ErrorReply(ApiError::Unavailable());
    } catch (const std::exception& e) {
        log::Error("{}: {}", spec.name, e.what());
        return ErrorReply(ApiError::Make(ErrorCode::UnknownError, "The server could not complete the call"));
    }
}

nlohmann::json Api::Metrics() const {
    nlohmann::json calls = nlohmann::json::object();
    for (const auto& [name, entry] : calls_) {
        const Histogram& h = entry.metrics->latency;
        const uint64_t n = h.Count();
        if (n == 0) continue;
        calls[std::string(name)] = {{"count", n},
                                    {"errors", entry.metrics->errors.load()},
                                    {"p50_us", h.Percentile(0.50)},
                                    {"p99_us", h.Percentile(0.99)},
                                    {"p999_us", h.Percentile(0.999)}};
    }
    return {{"calls", calls}, {"in_flight", inFlight_.load(std::memory_order_relaxed)}};
}

void Api::ResetMetrics() {
    for (auto& [name, entry] : calls_) {
        entry.metrics->latency.Clear();
        entry.metrics->errors = 0;
    }
}

}  // namespace dv::server
