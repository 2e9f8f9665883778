// The sign-in calls: by device id, by custom id, by e-mail address and password, and by a
// social network's access token. Each opens a session of 24 hours and answers with the
// player's id and the session ticket; the combined information a client asks for comes with it.

#include "server/api/Calls.h"
#include "server/api/Fields.h"
#include "server/api/Profiles.h"
#include "server/api/Rules.h"
#include "server/core/Log.h"

#include <fmt/format.h>

namespace dv::server {
namespace {

constexpr size_t TITLE_ID_MAX = 64;
constexpr size_t DEVICE_TEXT_MAX = 100;  // device model and operating system names

// What every sign-in checks first: the per-address limit, the title, and the request options
// this service does not offer (encrypted requests and player secrets).
std::optional<ApiError> CommonChecks(CallContext& c, Fields& f) {
    Service& s = c.service;
    if (s.config.signInLimitEnabled) {
        if (int64_t wait = s.signInsByAddress.Take(c.remoteAddress, c.nowUs)) {
            log::Warning("sign-ins from {} are limited for {} s", c.remoteAddress, wait);
            return ApiError::RateLimited(ErrorCode::APIClientRequestRateLimitExceeded,
                                         "Too many sign-ins from this address; try again later", wait);
        }
    }
    const auto title = f.String("TitleId", Need::Required, TITLE_ID_MAX);
    const auto encrypted = f.String("EncryptedRequest", Need::Optional, 4096);
    const auto secret = f.String("PlayerSecret", Need::Optional, 1024);
    (void)f.Bool("LoginTitlePlayerAccountEntity");
    (void)f.Object("CustomTags");
    if (!f.ok()) return f.Error();
    if (*title != s.config.titleId)
        return ApiError::Make(ErrorCode::InvalidTitleId, "This server does not serve that title");
    if (encrypted) return ApiError::Make(ErrorCode::EncryptedRequestNotAllowed, "Encrypted requests are not accepted");
    if (secret)
        return ApiError::Make(ErrorCode::PlayerSecretNotConfigured, "Player secrets are not set up for this title");
    return std::nullopt;
}

CallResult Answer(CallContext& c, Player player, bool newlyCreated, const std::string& ticket,
                  const nlohmann::json* infoParameters) {
    const int64_t previousLogin = player.lastLoginUs;
    player.lastLoginUs = c.nowUs;
    nlohmann::json data = {
        {"PlayFabId", player.id},
        {"SessionTicket", ticket},
        {"NewlyCreated", newlyCreated},
        {"SettingsForUser", {{"NeedsAttribution", false}, {"GatherDeviceInfo", true}, {"GatherFocusInfo", true}}}};
    if (previousLogin > 0) data["LastLoginTime"] = FormatTime(previousLogin);
    auto info = CombinedInfo(c.service, infoParameters, player);
    if (auto* e = std::get_if<ApiError>(&info)) return *e;
    auto& payload = std::get<nlohmann::json>(info);
    if (!payload.is_null()) data["InfoResultPayload"] = std::move(payload);
    return data;
}

CallResult SignInWith(CallContext& c, IdentityKind kind, const std::string& key, bool create,
                      const nlohmann::json* info) {
    std::string ticket;
    const SessionGrant grant = c.service.NewSession(ticket);
    SignInOutcome outcome = c.service.store.SignInWithIdentity(kind, key, create, grant, c.nowUs);
    if (!outcome.found) return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
    if (outcome.newlyCreated) log::Info("new player {} ({})", outcome.player.id, IdentityKindName(kind));
    return Answer(c, std::move(outcome.player), outcome.newlyCreated, ticket, info);
}

CallResult LoginWithAndroidDeviceID(CallContext& c) {
    Fields f(c.body);
    if (auto e = CommonChecks(c, f)) return *e;
    const auto device = f.String("AndroidDeviceId", Need::Required, rules::CLIENT_ID_MAX);
    (void)f.String("AndroidDevice", Need::Optional, DEVICE_TEXT_MAX);
    (void)f.String("OS", Need::Optional, DEVICE_TEXT_MAX);
    const bool create = f.Bool("CreateAccount").value_or(false);
    const nlohmann::json* info = f.Object("InfoRequestParameters");
    if (f.ok())
        if (auto problem = rules::CheckClientId(*device, "device id")) f.Problem("AndroidDeviceId", *problem);
    if (!f.ok()) return f.Error();
    return SignInWith(c, IdentityKind::AndroidDevice, *device, create, info);
}

CallResult LoginWithCustomID(CallContext& c) {
    Fields f(c.body);
    if (auto e = CommonChecks(c, f)) return *e;
    const auto id = f.String("CustomId", Need::Required, rules::CLIENT_ID_MAX);
    const bool create = f.Bool("CreateAccount").value_or(false);
    const nlohmann::json* info = f.Object("InfoRequestParameters");
    if (f.ok())
        if (auto problem = rules::CheckClientId(*id, "custom id")) f.Problem("CustomId", *problem);
    if (!f.ok()) return f.Error();
    return SignInWith(c, IdentityKind::CustomId, *id, create, info);
}

CallResult LoginWithEmailAddress(CallContext& c) {
    Service& s = c.service;
    Fields f(c.body);
    if (auto e = CommonChecks(c, f)) return *e;
    const auto email = f.String("Email", Need::Required, rules::EMAIL_MAX);
    const auto password = f.String("Password", Need::Required, rules::PASSWORD_MAX);
    const nlohmann::json* info = f.Object("InfoRequestParameters");
    if (email)
        if (auto problem = rules::CheckEmail(*email)) f.Problem("Email", *problem);
    if (password)
        if (auto problem = rules::CheckPassword(*password)) f.Problem("Password", *problem);
    if (!f.ok()) return f.Error();

    const std::string emailKey = FoldKey(*email);
    if (int64_t wait = s.failuresByAccount.Check(emailKey, c.nowUs))
        return ApiError::RateLimited(ErrorCode::FailedLoginAttemptRateLimitExceeded,
                                     "Too many failed sign-ins for this account; try again later", wait);
    auto credentials = s.store.FindCredentialsByEmail(emailKey);
    if (!credentials) return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
    if (!s.passwords.Verify(credentials->passwordHash, *password)) {
        (void)s.failuresByAccount.Take(emailKey, c.nowUs);
        return ApiError::Make(ErrorCode::InvalidEmailOrPassword, "Invalid email address or password");
    }
    s.failuresByAccount.Forget(emailKey);
    if (s.passwords.NeedsRehash(credentials->passwordHash))
        s.store.UpdatePasswordHash(credentials->seq, s.passwords.Hash(*password));

    std::string ticket;
    const SessionGrant grant = s.NewSession(ticket);
    auto player = s.store.SignInPlayer(credentials->seq, grant, c.nowUs);
    if (!player) return ApiError::Make(ErrorCode::AccountNotFound, "User not found");
    return Answer(c, std::move(*player), false, ticket, info);
}

CallResult LoginWithFacebook(CallContext& c) {
    Service& s = c.service;
    Fields f(c.body);
    if (auto e = CommonChecks(c, f)) return *e;
    const auto token = f.String("AccessToken", Need::Optional, rules::SOCIAL_TOKEN_MAX);
    const auto limitedToken = f.String("AuthenticationToken", Need::Optional, rules::SOCIAL_TOKEN_MAX);
    const bool create = f.Bool("CreateAccount").value_or(false);
    const nlohmann::json* info = f.Object("InfoRequestParameters");
    if (!f.ok()) return f.Error();
    if (!s.verifier)
        return ApiError::Make(ErrorCode::FacebookAPIError,
                              "Social-network sign-in is not set up on this server: no token verifier is configured");
    if (!token || token->empty()) {
        if (limitedToken)
            return ApiError::Make(ErrorCode::InvalidFacebookToken,
                                  "This server accepts access tokens only (not authentication tokens)");
        return ApiError::InvalidField("AccessToken", "The AccessToken field is required.");
    }
    const SocialVerifier::Outcome verified = s.verifier->Verify(*token);
    if (verified.result == SocialVerifier::Result::Unreachable) {
        log::Warning("social token check failed: {}", verified.detail);
        ApiError e = ApiError::Make(ErrorCode::FacebookAPIError,
                                    "The social network could not check the token: " + verified.detail);
        e.httpCode = 503;
        return e;
    }
    if (verified.result == SocialVerifier::Result::Rejected)
        return ApiError::Make(ErrorCode::InvalidFacebookToken, "The access token was refused: " + verified.detail);
    return SignInWith(c, IdentityKind::Facebook, verified.userId, create, info);
}

constexpr CallSpec CALLS[] = {
    {"LoginWithAndroidDeviceID", false, LoginWithAndroidDeviceID},
    {"LoginWithCustomID", false, LoginWithCustomID},
    {"LoginWithEmailAddress", false, LoginWithEmailAddress},
    {"LoginWithFacebook", false, LoginWithFacebook},
};

}  // namespace

std::span<const CallSpec> SignInCalls() { return CALLS; }

}  // namespace dv::server
