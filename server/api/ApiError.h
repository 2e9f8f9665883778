#pragma once
// ApiError: a failed call as the service reports it: the HTTP status and its name, the public
// error name and number, a message, and for bad fields the details by field name. The message
// never repeats what the caller sent (no passwords, tickets or ids come back in it).
//
//   return ApiError::Make(ErrorCode::NameNotAvailable, "That display name is taken");
//   return ApiError::InvalidField("DisplayName", "The display name must be 3 to 25 characters long.");

#include "server/api/ErrorCodes.h"

#include <nlohmann/json.hpp>

#include <string>

namespace dv::server {

struct ApiError {
    int httpCode = 400;
    ErrorCode code = ErrorCode::InvalidParams;
    std::string message;
    nlohmann::json details;         // {"Field": ["problem", ...]} or null
    int64_t retryAfterSeconds = 0;  // for 429 replies

    // The HTTP status that goes with each error (400 unless listed in the source).
    static ApiError Make(ErrorCode code, std::string message);
    static ApiError InvalidField(const std::string& field, const std::string& problem);
    static ApiError RateLimited(ErrorCode code, std::string message, int64_t retryAfterSeconds);
    // The service's reply for a database that cannot answer now.
    static ApiError Unavailable();

    nlohmann::json ToJson() const;
};

// "OK", "BadRequest", ... as the service writes the status of a reply.
std::string_view HttpStatusName(int httpCode);

}  // namespace dv::server
