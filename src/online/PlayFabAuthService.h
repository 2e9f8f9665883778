#pragma once
// PlayFabAuthService: signs the player in to the game backend and keeps the player id and
// session of the last sign-in for the rest of the process. Four ways in: a guest account bound
// to this computer (the device id), an e-mail address and password (with remember-me, which
// lets a generated custom id stand for them on later starts), registration of an e-mail and
// password on top of the guest account, and a social network's access token (after which the
// player's name and picture address go to the backend profile). The way used last is stored, so
// the next start signs in the same way without asking.
//
// It has no screen: it reports through three class-wide events that the login window listens
// to (show the choices, signed in, error). One sign-in is under way at a time: Authenticate()
// while one is on its way starts nothing.
//
//   PlayFabAuthService& auth = PlayFabAuthService::Instance();
//   auth.Email = typedEmail;  auth.Password = typedPassword;
//   auth.Authenticate(Authtypes::EmailAndPassword);
//   PlayFabAuthService::OnLoginSuccess.AddListener(window, &LoginWindowView::OnLoginSuccess);
//
// The password stays in memory for the process (every scene start signs in again with it) and
// goes nowhere else: not to the log, the preference store or any file. A remember-me id is
// stored only once the backend has linked it to the account, and signs in only to an account
// that exists.

#include "online/Authtypes.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/services/backend/BackendError.h"
#include "platform/services/backend/BackendModels.h"

#include <functional>
#include <memory>
#include <string>

namespace dv::social {
struct GraphResult;
}

class PlayFabAuthService : public std::enable_shared_from_this<PlayFabAuthService> {
public:
    using DisplayAuthenticationEvent = dv::Event<>;
    using LoginSuccessEvent = dv::Event<const dv::backend::LoginResult&>;
    using PlayFabErrorEvent = dv::Event<const dv::backend::BackendError&>;
    // Receives the device-id sign-in's reply, or null when it failed.
    using SilentCallback = std::function<void(const dv::backend::LoginResult*)>;

    static constexpr const char* _LoginRememberKey = "PlayFabLoginRemember";
    static constexpr const char* _PlayFabRememberMeIdKey = "PlayFabIdPassGuid";
    static constexpr const char* _PlayFabAuthTypeKey = "PlayFabAuthType";
    // The social network's read permissions and profile requests.
    static constexpr const char* NAME_QUERY = "me?fields=name";
    static constexpr const char* PICTURE_QUERY = "/me/picture?redirect=false&height=200&width=200";

    std::string Email;
    // For registration; empty: the player id is the user name. Nothing in the game sets it.
    std::string Username;
    std::string Password;
    // The social network's access token.
    std::string AuthTicket;
    // The player's name from the social network (or that request's error text).
    std::string FullName;
    dv::backend::GetPlayerCombinedInfoRequestParams InfoRequestParams;
    bool ForceLink = false;
    std::string photoURL;

    // The shared instance, made on first use. A new engine (a restart of the game) starts
    // without the previous one's.
    static PlayFabAuthService& Instance();
    static std::shared_ptr<PlayFabAuthService> Shared();

    // Of the last successful sign-in; empty until then. Never cleared.
    static const std::string& PlayFabId();
    static const std::string& SessionTicket();

    static DisplayAuthenticationEvent OnDisplayAuthentication;
    static LoginSuccessEvent OnLoginSuccess;
    static PlayFabErrorEvent OnPlayFabError;

    bool RememberMe() const;
    void SetRememberMe(bool value);
    Authtypes AuthType() const;
    void SetAuthType(Authtypes value);
    std::string RememberMeId() const;
    // An empty value stores a freshly generated id instead.
    void SetRememberMeId(const std::string& value);
    // Deletes the remember-me keys; the stored kind stays.
    void ClearRememberMe();

    void Authenticate();
    void Authenticate(Authtypes authType);
    // A sign-in started by Authenticate() has not answered yet.
    bool IsSigningIn() const { return signingIn_; }

    void SilentlyAuthenticate(SilentCallback callback);
    void UnlinkSilentAuth();
    void AuthenticateEmailPassword();
    void AddAccountAndPassword();
    void AuthenticateFacebook();
    void AuthenticateSteam() {}
    void AuthenticateGooglePlayGames() {}

    void GetUserName(const dv::social::GraphResult& result);
    void ProfilePhotoCallback(const dv::social::GraphResult& result);
    // Downloads a picture and shows it as the login window's player icon; a component starts it.
    dv::Routine FetchProfilePic(std::string url);

private:
    bool RefuseSecondSignIn() const;
    void StoreIdentity(const dv::backend::LoginResult& result);
    // Links a new remember-me id to the signed-in account and stores it once that worked.
    void LinkRememberMeId();
    void Finish();
    void RaiseError(const dv::backend::BackendError& error);
    void RaiseSuccess(const dv::backend::LoginResult& result);

    bool signingIn_ = false;
};
