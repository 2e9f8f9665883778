#include "online/PlayFabAuthService.h"

#include "online/LoginWindowView.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Uuid.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/services/backend/BackendClient.h"
#include "platform/services/backend/DeviceId.h"
#include "platform/services/social/SocialNetwork.h"
#include "platform/services/web/ImageDownloader.h"

using dv::backend::BackendError;
using dv::backend::ErrorCode;
using dv::backend::LoginResult;

PlayFabAuthService::DisplayAuthenticationEvent PlayFabAuthService::OnDisplayAuthentication;
PlayFabAuthService::LoginSuccessEvent PlayFabAuthService::OnLoginSuccess;
PlayFabAuthService::PlayFabErrorEvent PlayFabAuthService::OnPlayFabError;

namespace {
std::shared_ptr<PlayFabAuthService>& Slot() {
    static std::shared_ptr<PlayFabAuthService> slot;
    return slot;
}
std::string& _playFabId() {
    static std::string id;
    return id;
}
std::string& _sessionTicket() {
    static std::string ticket;
    return ticket;
}

// A restart of the game starts without the previous process's sign-in, listeners and password.
const dv::ClassStatics authServiceStatics([] {
    Slot().reset();
    _playFabId().clear();
    _sessionTicket().clear();
    PlayFabAuthService::OnDisplayAuthentication.RemoveAllListeners();
    PlayFabAuthService::OnLoginSuccess.RemoveAllListeners();
    PlayFabAuthService::OnPlayFabError.RemoveAllListeners();
});

// The id the guest account is bound to, read afresh each time.
std::string ReadDeviceId() { return dv::DeviceId::Get(dv::Application::persistentDataPath()); }

dv::BackendClient& Backend() { return dv::BackendClient::Current(); }
}  // namespace

PlayFabAuthService& PlayFabAuthService::Instance() { return *Shared(); }

std::shared_ptr<PlayFabAuthService> PlayFabAuthService::Shared() {
    if (!Slot()) Slot() = std::make_shared<PlayFabAuthService>();
    return Slot();
}

const std::string& PlayFabAuthService::PlayFabId() { return _playFabId(); }
const std::string& PlayFabAuthService::SessionTicket() { return _sessionTicket(); }

// ---------------------------------------------------------------- stored preferences

bool PlayFabAuthService::RememberMe() const { return dv::Prefs::GetInt(dv::PREF_PLAYFAB_LOGIN_REMEMBER) != 0; }

void PlayFabAuthService::SetRememberMe(bool value) {
    dv::Prefs::SetInt(dv::PREF_PLAYFAB_LOGIN_REMEMBER, value ? 1 : 0);
}

Authtypes PlayFabAuthService::AuthType() const {
    return static_cast<Authtypes>(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE));
}

void PlayFabAuthService::SetAuthType(Authtypes value) {
    dv::Prefs::SetInt(dv::PREF_PLAYFAB_AUTH_TYPE, static_cast<int32_t>(value));
}

std::string PlayFabAuthService::RememberMeId() const { return dv::Prefs::GetString(dv::PREF_PLAYFAB_ID_PASS_GUID); }

void PlayFabAuthService::SetRememberMeId(const std::string& value) {
    dv::Prefs::SetString(dv::PREF_PLAYFAB_ID_PASS_GUID, value.empty() ? dv::Uuid::NewText() : value);
}

void PlayFabAuthService::ClearRememberMe() {
    dv::Prefs::DeleteKey(dv::PREF_PLAYFAB_LOGIN_REMEMBER);
    dv::Prefs::DeleteKey(dv::PREF_PLAYFAB_ID_PASS_GUID);
}

// ---------------------------------------------------------------- dispatch

void PlayFabAuthService::Authenticate(Authtypes authType) {
    if (RefuseSecondSignIn()) return;
    SetAuthType(authType);
    Authenticate();
}

bool PlayFabAuthService::RefuseSecondSignIn() const {
    if (!signingIn_) return false;
    // Two sign-ins at once would each store their own account, the later winning; the kind of
    // the refused one is not stored either.
    dv::Log::Info("sign-in: one is already under way; no second one is started");
    return true;
}

void PlayFabAuthService::Authenticate() {
    if (RefuseSecondSignIn()) return;
    switch (AuthType()) {
        case Authtypes::None: OnDisplayAuthentication.Invoke(); return;
        case Authtypes::Silent:
            signingIn_ = true;
            SilentlyAuthenticate(nullptr);
            return;
        case Authtypes::EmailAndPassword:
            signingIn_ = true;
            AuthenticateEmailPassword();
            return;
        case Authtypes::RegisterPlayFabAccount:
            signingIn_ = true;
            AddAccountAndPassword();
            return;
        case Authtypes::Facebook:
            signingIn_ = true;
            AuthenticateFacebook();
            return;
        default: return;  // no way in for this kind
    }
}

void PlayFabAuthService::Finish() { signingIn_ = false; }

void PlayFabAuthService::RaiseError(const BackendError& error) {
    Finish();
    OnPlayFabError.Invoke(error);
}

void PlayFabAuthService::RaiseSuccess(const LoginResult& result) {
    Finish();
    OnLoginSuccess.Invoke(result);
}

void PlayFabAuthService::StoreIdentity(const LoginResult& result) {
    _playFabId() = result.PlayFabId;
    _sessionTicket() = result.SessionTicket;
}

// ---------------------------------------------------------------- the ways in

void PlayFabAuthService::SilentlyAuthenticate(SilentCallback callback) {
    dv::backend::LoginWithAndroidDeviceIDRequest request;
    request.AndroidDevice = dv::Application::deviceModel();
    request.OS = dv::Application::operatingSystem();
    request.AndroidDeviceId = ReadDeviceId();
    request.CreateAccount = true;
    request.InfoRequestParameters = InfoRequestParams;
    std::weak_ptr<PlayFabAuthService> self = weak_from_this();
    Backend().LoginWithAndroidDeviceID(
        request,
        [self, callback](const LoginResult& result) {
            auto me = self.lock();
            if (!me) return;
            me->StoreIdentity(result);
            if (callback)
                callback(&result);
            else
                me->RaiseSuccess(result);
        },
        [self, callback](const BackendError& error) {
            auto me = self.lock();
            if (!me) return;
            if (!callback) {
                me->RaiseError(error);
                return;
            }
            callback(nullptr);
            dv::Log::Error("sign-in by device: {}", error.GenerateErrorReport());
        });
}

void PlayFabAuthService::AuthenticateEmailPassword() {
    std::weak_ptr<PlayFabAuthService> self = weak_from_this();
    // Typed credentials always win over a remembered id: they may be another account's.
    const bool typed = !Email.empty() && !Password.empty();
    const std::string rememberedId = RememberMeId();
    if (RememberMe() && !rememberedId.empty() && !typed) {
        dv::backend::LoginWithCustomIDRequest request;
        request.CustomId = rememberedId;
        // The id stands for an existing account; it must never make a new, empty one.
        request.CreateAccount = false;
        request.InfoRequestParameters = InfoRequestParams;
        Backend().LoginWithCustomID(
            request,
            [self](const LoginResult& result) {
                if (auto me = self.lock()) {
                    me->StoreIdentity(result);
                    me->RaiseSuccess(result);
                }
            },
            [self](const BackendError& error) {
                auto me = self.lock();
                if (!me) return;
                if (error.Is(ErrorCode::AccountNotFound)) {
                    // The account behind the id is gone: forget the id and ask the player.
                    dv::Prefs::DeleteKey(dv::PREF_PLAYFAB_ID_PASS_GUID);
                    dv::Log::Warning(
                        "sign-in: the remembered account no longer exists; the player is asked to sign in");
                    me->Finish();
                    OnDisplayAuthentication.Invoke();
                    return;
                }
                me->RaiseError(error);
            });
        return;
    }
    if (!RememberMe() && Email.empty() && Password.empty()) {
        Finish();
        OnDisplayAuthentication.Invoke();
        return;
    }
    dv::backend::LoginWithEmailAddressRequest request;
    request.Email = Email;
    request.Password = Password;
    request.InfoRequestParameters = InfoRequestParams;
    Backend().LoginWithEmailAddress(
        request,
        [self](const LoginResult& result) {
            auto me = self.lock();
            if (!me) return;
            me->StoreIdentity(result);
            if (me->RememberMe()) {
                me->SetAuthType(Authtypes::EmailAndPassword);
                me->LinkRememberMeId();
            }
            me->RaiseSuccess(result);
        },
        [self](const BackendError& error) {
            if (auto me = self.lock()) me->RaiseError(error);
        });
}

void PlayFabAuthService::LinkRememberMeId() {
    const std::string id = dv::Uuid::NewText();
    dv::backend::LinkCustomIDRequest request;
    request.CustomId = id;
    request.ForceLink = ForceLink;
    std::weak_ptr<PlayFabAuthService> self = weak_from_this();
    Backend().LinkCustomID(
        request,
        [self, id](const dv::backend::LinkCustomIDResult&) {
            if (auto me = self.lock()) me->SetRememberMeId(id);
        },
        [](const BackendError& error) {
            // An id that was not linked stands for nothing; an older one may stand for another
            // account. Neither may sign in next time.
            dv::Prefs::DeleteKey(dv::PREF_PLAYFAB_ID_PASS_GUID);
            dv::Log::Error("remember-me: the id could not be linked to the account: {}", error.GenerateErrorReport());
        });
}

void PlayFabAuthService::AddAccountAndPassword() {
    std::weak_ptr<PlayFabAuthService> self = weak_from_this();
    SilentlyAuthenticate([self](const LoginResult* guest) {
        auto me = self.lock();
        if (!me) return;
        if (!guest) {
            me->RaiseError(BackendError::Make(ErrorCode::UnknownError, "Silent Authentication by Device failed"));
            return;
        }
        dv::backend::AddUsernamePasswordRequest request;
        request.Username = me->Username.empty() ? guest->PlayFabId : me->Username;
        request.Email = me->Email;
        request.Password = me->Password;
        const LoginResult reply = *guest;
        Backend().AddUsernamePassword(
            request,
            [self, reply](const dv::backend::AddUsernamePasswordResult&) {
                auto me = self.lock();
                if (!me) return;
                if (OnLoginSuccess.listenerCount() == 0) {
                    me->Finish();
                    return;
                }
                me->StoreIdentity(reply);
                if (me->RememberMe()) me->LinkRememberMeId();
                me->SetAuthType(Authtypes::EmailAndPassword);
                me->RaiseSuccess(reply);
            },
            [self](const BackendError& error) {
                if (auto me = self.lock()) me->RaiseError(error);
            });
    });
}

void PlayFabAuthService::AuthenticateFacebook() {
    dv::SocialNetwork& network = dv::SocialNetwork::Current();
    if (!network.IsInitialized() || !network.IsLoggedIn() || AuthTicket.empty()) {
        Finish();
        OnDisplayAuthentication.Invoke();
        return;
    }
    dv::backend::LoginWithFacebookRequest request;
    request.AccessToken = AuthTicket;
    request.CreateAccount = true;
    request.InfoRequestParameters = InfoRequestParams;
    std::weak_ptr<PlayFabAuthService> self = weak_from_this();
    Backend().LoginWithFacebook(
        request,
        [self](const LoginResult& result) {
            auto me = self.lock();
            if (!me) return;
            me->StoreIdentity(result);
            dv::SocialNetwork& net = dv::SocialNetwork::Current();
            net.API(NAME_QUERY, dv::social::HttpMethod::GET, [self](const dv::social::GraphResult& r) {
                if (auto s = self.lock()) s->GetUserName(r);
            });
            net.API(PICTURE_QUERY, dv::social::HttpMethod::GET, [self](const dv::social::GraphResult& r) {
                if (auto s = self.lock()) s->ProfilePhotoCallback(r);
            });
            me->RaiseSuccess(result);
        },
        [self](const BackendError& error) {
            if (auto me = self.lock()) me->RaiseError(error);
        });
}

// ---------------------------------------------------------------- the social profile

void PlayFabAuthService::GetUserName(const dv::social::GraphResult& result) {
    if (!result.Error.empty()) {
        FullName = result.Error;
        dv::Log::Info("Error with result");
        return;
    }
    const nlohmann::json& dict = result.ResultDictionary;
    const auto name = dict.is_object() ? dict.find("name") : dict.end();
    FullName = !dict.is_object() || name == dict.end() ? std::string()
               : name->is_string()                     ? name->get<std::string>()
                                                       : name->dump();
    dv::backend::UpdateUserTitleDisplayNameRequest request;
    request.DisplayName = FullName;
    Backend().UpdateUserTitleDisplayName(
        request, [](const dv::backend::UpdateUserTitleDisplayNameResult&) {}, [](const BackendError&) {});
}

void PlayFabAuthService::ProfilePhotoCallback(const dv::social::GraphResult& result) {
    if (!result.Error.empty() || result.Cancelled) return;
    photoURL.clear();
    const nlohmann::json& dict = result.ResultDictionary;
    if (dict.is_object()) {
        auto data = dict.find("data");
        if (data != dict.end() && data->is_object()) {
            auto url = data->find("url");
            if (url != data->end() && url->is_string()) photoURL = url->get<std::string>();
        }
    }
    // An empty address would remove the player's picture; only a picture that can be shown goes.
    if (!dv::ImageDownloader::CheckUrl(photoURL).empty()) {
        dv::Log::Info("profile picture: the social network gave no usable https address; the avatar is kept");
        return;
    }
    dv::backend::UpdateAvatarUrlRequest request;
    request.ImageUrl = photoURL;
    Backend().UpdateAvatarUrl(
        request, [](const dv::backend::EmptyResponse&) {}, [](const BackendError&) {});
}

// ---------------------------------------------------------------- unlinking, pictures

void PlayFabAuthService::UnlinkSilentAuth() {
    SilentlyAuthenticate([](const LoginResult*) {
        dv::backend::UnlinkAndroidDeviceIDRequest request;
        request.AndroidDeviceId = ReadDeviceId();
        Backend().UnlinkAndroidDeviceID(request, nullptr, nullptr);
    });
}

dv::Routine PlayFabAuthService::FetchProfilePic(std::string url) {
    dv::ImageRequest request = dv::ImageDownloader::Current().GetTexture(url);
    co_await request.operation();
    if (request.failed()) {
        dv::Log::Info("profile picture: {}", request.error());
        co_return;
    }
    if (LoginWindowView* window = LoginWindowView::instance)
        if (dv::ui::Image* icon = window->playerIcon) icon->sprite = dv::Sprite::Create(request.texture());
}
