#include "platform/services/backend/BackendError.h"

namespace dv::backend {

std::string BackendError::GenerateErrorReport() const {
    std::string report;
    if (!ApiEndpoint.empty()) report += ApiEndpoint + ": ";
    report += ErrorMessage.empty() ? (ErrorName.empty() ? "unknown error" : ErrorName) : ErrorMessage;
    for (const auto& [field, problems] : ErrorDetails) {
        report += "\n" + field + ": ";
        for (size_t i = 0; i < problems.size(); ++i) report += (i ? ", " : "") + problems[i];
    }
    return report;
}

BackendError BackendError::Make(ErrorCode code, std::string message, std::string endpoint) {
    BackendError e;
    e.Error = static_cast<int>(code);
    e.ErrorName = std::string(dv::server::ErrorCodeName(code));
    e.ErrorMessage = std::move(message);
    e.ApiEndpoint = std::move(endpoint);
    return e;
}

}  // namespace dv::backend
