#pragma once
// BackendError: a failed backend call as the game sees it: the HTTP status (0 when no answer
// came), the service's error number and name, its message and per-field details, and the call
// it came from. GenerateErrorReport() gives the readable report the game logs. Nothing secret
// is ever part of it: no password, ticket or remember-me id goes into an error.
//
//   if (error.Error == static_cast<int>(dv::backend::ErrorCode::AccountNotFound)) ...
//   dv::Log::Error("{}", error.GenerateErrorReport());

#include "server/api/ErrorCodes.h"

#include <map>
#include <string>
#include <vector>

namespace dv::backend {

using ErrorCode = dv::server::ErrorCode;

struct BackendError {
    int HttpCode = 0;
    std::string HttpStatus;
    int Error = static_cast<int>(ErrorCode::UnknownError);
    std::string ErrorName;
    std::string ErrorMessage;
    std::map<std::string, std::vector<std::string>> ErrorDetails;
    std::string ApiEndpoint;  // "/Client/LoginWithCustomID"

    bool Is(ErrorCode code) const { return Error == static_cast<int>(code); }
    // "/Client/Call: message" then one line per detail ("Field: problem, problem").
    std::string GenerateErrorReport() const;

    static BackendError Make(ErrorCode code, std::string message, std::string endpoint = {});
};

}  // namespace dv::backend
