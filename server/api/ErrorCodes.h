#pragma once
// The service's public error names and their numbers, as replies carry them in "error" and
// "errorCode" ("UnkownError" is spelled as the service spells it). One list for the server and
// the client, so both ends always agree.
//
//   if (error.code == dv::server::ErrorCode::AccountNotFound) ...
//   dv::server::ErrorCodeName(dv::server::ErrorCode::NameNotAvailable) == "NameNotAvailable"

#include <optional>
#include <string_view>

namespace dv::server {

#define DRONVIK_ERROR_CODES(X)                       \
    X(Success, 0)                                    \
    X(UnkownError, 500)                              \
    X(InvalidParams, 1000)                           \
    X(AccountNotFound, 1001)                         \
    X(AccountBanned, 1002)                           \
    X(InvalidUsernameOrPassword, 1003)               \
    X(InvalidTitleId, 1004)                          \
    X(InvalidEmailAddress, 1005)                     \
    X(EmailAddressNotAvailable, 1006)                \
    X(InvalidUsername, 1007)                         \
    X(InvalidPassword, 1008)                         \
    X(UsernameNotAvailable, 1009)                    \
    X(AccountAlreadyLinked, 1011)                    \
    X(InvalidFacebookToken, 1013)                    \
    X(AccountNotLinked, 1014)                        \
    X(UnknownError, 1039)                            \
    X(NameNotAvailable, 1058)                        \
    X(InvalidRequest, 1071)                          \
    X(NotAuthenticated, 1074)                        \
    X(JavascriptException, 1099)                     \
    X(InvalidSessionTicket, 1100)                    \
    X(DeviceNotLinked, 1120)                         \
    X(ServiceUnavailable, 1123)                      \
    X(DownstreamServiceUnavailable, 1127)            \
    X(ConcurrentEditError, 1133)                     \
    X(CloudScriptNotFound, 1136)                     \
    X(InvalidEmailOrPassword, 1142)                  \
    X(FacebookAPIError, 1143)                        \
    X(InvalidContentType, 1144)                      \
    X(ExpiredAuthToken, 1153)                        \
    X(LinkedIdentifierAlreadyClaimed, 1184)          \
    X(InvalidPartnerResponse, 1193)                  \
    X(StatisticNotFound, 1195)                       \
    X(APIClientRequestRateLimitExceeded, 1199)       \
    X(NoWritePermissionsForEvent, 1207)              \
    X(CloudScriptFunctionArgumentSizeExceeded, 1208) \
    X(CloudScriptAPIRequestCountExceeded, 1209)      \
    X(CloudScriptAPIRequestError, 1210)              \
    X(CloudScriptHTTPRequestError, 1211)             \
    X(InvalidEventField, 1216)                       \
    X(ProfaneDisplayName, 1234)                      \
    X(InvalidSignature, 1273)                        \
    X(LeaderboardVersionNotAvailable, 1277)          \
    X(EncryptionKeyMissing, 1290)                    \
    X(PlayerSecretAlreadyConfigured, 1294)           \
    X(ProfileDoesNotExist, 1298)                     \
    X(EncryptedRequestNotAllowed, 1301)              \
    X(SignedRequestNotAllowed, 1302)                 \
    X(RequestViewConstraintParamsNotAllowed, 1303)   \
    X(PlayerSecretNotConfigured, 1323)               \
    X(InvalidSignatureTime, 1324)                    \
    X(InvalidAuthToken, 1326)                        \
    X(TitleDeleted, 1347)                            \
    X(EntityProfileVersionMismatch, 1352)            \
    X(FailedLoginAttemptRateLimitExceeded, 1356)     \
    X(EntityProfileConstraintValidationFailed, 1398) \
    X(EvaluationModePlayerCountExceeded, 1490)       \
    X(ApiNotEnabledForTitle, 1520)                   \
    X(ProductDisabledForTitle, 1609)                 \
    X(AccountLinkedToABannedPlayer, 1613)            \
    X(PlayerCreationDisabled, 22000)

enum class ErrorCode : int {
#define DRONVIK_ERROR_ENUM(name, number) name = number,
    DRONVIK_ERROR_CODES(DRONVIK_ERROR_ENUM)
#undef DRONVIK_ERROR_ENUM
};

constexpr std::string_view ErrorCodeName(ErrorCode code) {
    switch (code) {
#define DRONVIK_ERROR_NAME(name, number) \
    case ErrorCode::name: return #name;
        DRONVIK_ERROR_CODES(DRONVIK_ERROR_NAME)
#undef DRONVIK_ERROR_NAME
    }
    return "";
}

constexpr std::optional<ErrorCode> ErrorCodeFromName(std::string_view name) {
#define DRONVIK_ERROR_FIND(n, number) \
    if (name == #n) return ErrorCode::n;
    DRONVIK_ERROR_CODES(DRONVIK_ERROR_FIND)
#undef DRONVIK_ERROR_FIND
    return std::nullopt;
}

}  // namespace dv::server
