#include "online/SignInMessages.h"

using dv::backend::BackendError;
using dv::backend::ErrorCode;

std::string SignInErrorText(const BackendError& e) {
    if (e.HttpCode == 0 && e.Is(ErrorCode::ServiceUnavailable))
        return "No connection to the game server. Check your connection and try again.";
    if (e.Is(ErrorCode::InvalidParams) || e.Is(ErrorCode::InvalidEmailAddress) || e.Is(ErrorCode::InvalidPassword)) {
        if (e.ErrorDetails.count("Email") || e.Is(ErrorCode::InvalidEmailAddress))
            return "That is not a valid e-mail address.";
        if (e.ErrorDetails.count("Password") || e.Is(ErrorCode::InvalidPassword))
            return "The password must be 6 to 100 characters long.";
        if (e.ErrorDetails.count("Username")) return "That user name cannot be used.";
        return "Please check what you typed.";
    }
    switch (static_cast<ErrorCode>(e.Error)) {
        case ErrorCode::AccountNotFound:
            return "No account uses this e-mail address yet. Repeat the password to create one.";
        case ErrorCode::InvalidEmailOrPassword:
        case ErrorCode::InvalidUsernameOrPassword: return "Wrong e-mail address or password.";
        case ErrorCode::EmailAddressNotAvailable: return "An account already uses this e-mail address.";
        case ErrorCode::UsernameNotAvailable: return "That user name is taken.";
        case ErrorCode::AccountAlreadyLinked:
            return "This computer's account already has an e-mail address. Sign in with it instead.";
        case ErrorCode::FailedLoginAttemptRateLimitExceeded:
        case ErrorCode::APIClientRequestRateLimitExceeded:
            return "Too many attempts. Wait a few minutes and try again.";
        case ErrorCode::InvalidFacebookToken:
        case ErrorCode::FacebookAPIError:
            return "The social network's sign-in could not be checked. Try another way in.";
        case ErrorCode::ServiceUnavailable: return "The game server is not available right now. Try again later.";
        case ErrorCode::UnknownError: return "Signing in failed. Check your connection and try again.";
        default: return "Signing in failed. Please try again.";
    }
}

std::string SignedInName(const dv::backend::LoginResult& result) {
    if (const auto& info = result.InfoResultPayload) {
        if (info->PlayerProfile && !info->PlayerProfile->DisplayName.empty()) return info->PlayerProfile->DisplayName;
        if (const auto& account = info->AccountInfo) {
            if (account->TitleInfo && !account->TitleInfo->DisplayName.empty()) return account->TitleInfo->DisplayName;
            if (account->PrivateInfo && !account->PrivateInfo->Email.empty()) return account->PrivateInfo->Email;
        }
    }
    return "guest";
}
