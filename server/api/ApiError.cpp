#include "server/api/ApiError.h"

namespace dv::server {

namespace {
int HttpCodeFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::NotAuthenticated:
        case ErrorCode::InvalidSessionTicket:
        case ErrorCode::ExpiredAuthToken: return 401;
        case ErrorCode::APIClientRequestRateLimitExceeded:
        case ErrorCode::FailedLoginAttemptRateLimitExceeded: return 429;
        case ErrorCode::ServiceUnavailable:
        case ErrorCode::DownstreamServiceUnavailable: return 503;
        case ErrorCode::UnknownError:
        case ErrorCode::UnkownError: return 500;
        default: return 400;
    }
}
}  // namespace

ApiError ApiError::Make(ErrorCode code, std::string message) {
    ApiError e;
    e.httpCode = HttpCodeFor(code);
    e.code = code;
    e.message = std::move(message);
    return e;
}

ApiError ApiError::InvalidField(const std::string& field, const std::string& problem) {
    ApiError e = Make(ErrorCode::InvalidParams, "Invalid input parameters");
    e.details = nlohmann::json::object();
    e.details[field] = nlohmann::json::array({problem});
    return e;
}

ApiError ApiError::RateLimited(ErrorCode code, std::string message, int64_t retryAfterSeconds) {
    ApiError e = Make(code, std::move(message));
    e.httpCode = 429;
    e.retryAfterSeconds = retryAfterSeconds;
    return e;
}

ApiError ApiError::Unavailable() {
    return Make(ErrorCode::ServiceUnavailable, "The service cannot store or read data right now; try again later");
}

nlohmann::json ApiError::ToJson() const {
    nlohmann::json j = {{"code", httpCode},
                        {"status", HttpStatusName(httpCode)},
                        {"error", ErrorCodeName(code)},
                        {"errorCode", static_cast<int>(code)},
                        {"errorMessage", message}};
    if (details.is_object() && !details.empty()) j["errorDetails"] = details;
    return j;
}

std::string_view HttpStatusName(int httpCode) {
    switch (httpCode) {
        case 200: return "OK";
        case 400: return "BadRequest";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 413: return "RequestEntityTooLarge";
        case 415: return "UnsupportedMediaType";
        case 429: return "TooManyRequests";
        case 500: return "InternalServerError";
        case 503: return "ServiceUnavailable";
        default: return "Error";
    }
}

}  // namespace dv::server
