// The account calls of a signed-in player: adding a user name, e-mail address and password,
// linking a custom id, unlinking a device id, and the display name and avatar of the profile.

#include "server/api/Calls.h"
#include "server/api/Fields.h"
#include "server/api/Rules.h"
#include "server/core/Log.h"

namespace dv::server {
namespace {

CallResult AddUsernamePassword(CallContext& c) {
    Service& s = c.service;
    Fields f(c.body);
    const auto username = f.String("Username", Need::Required, rules::USERNAME_MAX);
    const auto email = f.String("Email", Need::Required, rules::EMAIL_MAX);
    const auto password = f.String("Password", Need::Required, rules::PASSWORD_MAX);
    (void)f.Object("CustomTags");
    if (username)
        if (auto problem = rules::CheckUsername(*username)) f.Problem("Username", *problem);
    if (email)
        if (auto problem = rules::CheckEmail(*email)) f.Problem("Email", *problem);
    if (password)
        if (auto problem = rules::CheckPassword(*password)) f.Problem("Password", *problem);
    if (!f.ok()) return f.Error();
    // Hashing is slow on purpose; it happens before the transaction so the store is not held.
    const std::string hash = s.passwords.Hash(*password);
    switch (s.store.AddCredentials(c.callerSeq, *username, FoldKey(*username), *email, FoldKey(*email), hash)) {
        case Store::CredentialStatus::Added: break;
        case Store::CredentialStatus::AlreadyHasOne:
            return ApiError::Make(ErrorCode::AccountAlreadyLinked, "This account already has a user name and password");
        case Store::CredentialStatus::UsernameTaken:
            return ApiError::Make(ErrorCode::UsernameNotAvailable, "Username not available");
        case Store::CredentialStatus::EmailTaken:
            return ApiError::Make(ErrorCode::EmailAddressNotAvailable, "Email address not available");
    }
    return nlohmann::json{{"Username", *username}};
}

CallResult LinkCustomID(CallContext& c) {
    Fields f(c.body);
    const auto id = f.String("CustomId", Need::Required, rules::CLIENT_ID_MAX);
    const bool force = f.Bool("ForceLink").value_or(false);
    (void)f.Object("CustomTags");
    if (id)
        if (auto problem = rules::CheckClientId(*id, "custom id")) f.Problem("CustomId", *problem);
    if (!f.ok()) return f.Error();
    if (c.service.store.LinkIdentity(c.callerSeq, IdentityKind::CustomId, *id, force, c.nowUs) ==
        Store::LinkStatus::ClaimedByOther)
        return ApiError::Make(ErrorCode::LinkedIdentifierAlreadyClaimed,
                              "The custom id is already linked to another player");
    return nlohmann::json::object();
}

CallResult UnlinkAndroidDeviceID(CallContext& c) {
    Fields f(c.body);
    const auto device = f.String("AndroidDeviceId", Need::Optional, rules::CLIENT_ID_MAX);
    (void)f.Object("CustomTags");
    if (!f.ok()) return f.Error();
    std::optional<std::string_view> key;
    if (device) key = *device;
    switch (c.service.store.UnlinkIdentity(c.callerSeq, IdentityKind::AndroidDevice, key)) {
        case Store::UnlinkStatus::Unlinked: break;
        case Store::UnlinkStatus::NoneOfKind:
            return ApiError::Make(ErrorCode::AccountNotLinked, "No device id is linked to this account");
        case Store::UnlinkStatus::NotLinkedHere:
            return ApiError::Make(ErrorCode::DeviceNotLinked, "That device id is not linked to this account");
    }
    return nlohmann::json::object();
}

CallResult UpdateUserTitleDisplayName(CallContext& c) {
    Fields f(c.body);
    // Read with room to spare, so a long name gets the length rule's message.
    const auto name = f.String("DisplayName", Need::Required, 4 * rules::DISPLAY_NAME_MAX);
    (void)f.Object("CustomTags");
    if (name)
        if (auto problem = rules::CheckDisplayName(*name)) f.Problem("DisplayName", *problem);
    if (!f.ok()) return f.Error();
    if (c.service.store.SetDisplayName(c.callerSeq, *name, FoldKey(*name)) == Store::NameStatus::Taken)
        return ApiError::Make(ErrorCode::NameNotAvailable, "Name not available");
    return nlohmann::json{{"DisplayName", *name}};
}

CallResult UpdateAvatarUrl(CallContext& c) {
    Fields f(c.body);
    const auto url = f.String("ImageUrl", Need::Required, 4 * rules::AVATAR_URL_MAX);
    if (url)
        if (auto problem = rules::CheckAvatarUrl(*url)) f.Problem("ImageUrl", *problem);
    if (!f.ok()) return f.Error();
    c.service.store.SetAvatarUrl(c.callerSeq, *url);
    return nlohmann::json::object();
}

constexpr CallSpec CALLS[] = {
    {"AddUsernamePassword", true, AddUsernamePassword},
    {"LinkCustomID", true, LinkCustomID},
    {"UnlinkAndroidDeviceID", true, UnlinkAndroidDeviceID},
    {"UpdateUserTitleDisplayName", true, UpdateUserTitleDisplayName},
    {"UpdateAvatarUrl", true, UpdateAvatarUrl},
};

}  // namespace

std::span<const CallSpec> AccountCalls() { return CALLS; }

}  // namespace dv::server
