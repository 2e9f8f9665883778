#include "online/LoginWindowView.h"

#include "online/ItemForLoginHolder.h"
#include "online/PlayFabAuthService.h"
#include "online/PlayfabController.h"
#include "online/RankingManager.h"
#include "online/SignInMessages.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/ClassStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/backend/BackendClient.h"
#include "platform/services/social/SocialNetwork.h"
#include "run/GameManager.h"

dv::Ref<LoginWindowView> LoginWindowView::instance;
bool LoginWindowView::loggedIn = false;

namespace {
// A new engine starts without the previous one's values.
const dv::ClassStatics loginWindowViewStatics([] {
    LoginWindowView::instance = nullptr;
    LoginWindowView::loggedIn = false;
});

void SetActive(const dv::Ref<dv::GameObject>& go, bool active) {
    if (dv::GameObject* g = go) g->SetActive(active);
}
bool ActiveInHierarchy(const dv::Ref<dv::GameObject>& go) {
    dv::GameObject* g = go;
    return g && g->activeInHierarchy();
}
void SetLabel(const dv::Ref<dv::ui::Text>& label, const std::string& text) {
    if (dv::ui::Text* t = label) t->SetText(text);
}
// The run scene's controller says which scene this is; a scene without one is the menu's kind.
bool IsOnGameplay() {
    GameManager* gm = GameManager::instance;
    return gm && gm->isOnGamplay;
}
// Every attach removes the same listener first, so a button never runs an action twice.
template <class T>
void Attach(const dv::Ref<dv::ui::Button>& button, T* target, void (T::*action)()) {
    if (dv::ui::Button* b = button) {
        b->onClick.RemoveListener(target, action);
        b->onClick.AddListener(target, action);
    }
}
template <class T>
void Detach(const dv::Ref<dv::ui::Button>& button, T* target, void (T::*action)()) {
    if (dv::ui::Button* b = button) b->onClick.RemoveListener(target, action);
}
}  // namespace

LoginWindowView::LoginWindowView() : _AuthService(PlayFabAuthService::Shared()) {}

void LoginWindowView::Awake() {
    if (!instance) instance = this;
    dv::SocialNetwork& network = dv::SocialNetwork::Current();
    if (!network.IsInitialized()) {
        dv::Ref<LoginWindowView> self = this;
        network.Init(
            [self] {
                if (LoginWindowView* w = self) w->OnFBInitComplete();
            },
            [](bool) {});
    }
    if (ClearPlayerPrefs) {
        _AuthService->UnlinkSilentAuth();
        _AuthService->ClearRememberMe();
        _AuthService->SetAuthType(Authtypes::None);
    }
}

void LoginWindowView::Start() {
    const bool menu = !IsOnGameplay();
    if (menu) {
        if (ItemForLoginHolder* holder = ItemForLoginHolder::instance) {
            optionsLoginWithFacebook = holder->optionsLoginWithFacebook;
            optionsLoginWithFacebookText = holder->optionsLoginWithFacebookText;
            optionsAccountText = holder->optionsAccountText;
        }
        SetActive(Panel, false);
        SetActive(Next, false);
        SetActive(RegisterPanel, false);
    }

    PlayFabAuthService::OnDisplayAuthentication.AddListener(this, &LoginWindowView::OnDisplayAuthentication);
    PlayFabAuthService::OnLoginSuccess.AddListener(this, &LoginWindowView::OnLoginSuccess);
    PlayFabAuthService::OnPlayFabError.AddListener(this, &LoginWindowView::OnPlayFaberror);

    if (!onlyFacebook) {
        Attach(LoginButton, this, &LoginWindowView::OnLoginClicked);
        Attach(PlayAsGuestButton, this, &LoginWindowView::OnPlayAsGuestClicked);
        Attach(RegisterButton, this, &LoginWindowView::OnRegisterButtonClicked);
        Attach(CancelRegisterButton, this, &LoginWindowView::OnCancelRegisterButtonClicked);
    }
    if (menu) OptionsButtonSignsOut(false);
    Attach(rankLoginWithFacebook, this, &LoginWindowView::OnLoginWithFacebookClickedOnRanking);
    ShowAccount({});

    _AuthService->InfoRequestParams = InfoRequestParams;
    _AuthService->Authenticate();
}

void LoginWindowView::OnDestroy() {
    PlayFabAuthService::OnDisplayAuthentication.RemoveListener(this, &LoginWindowView::OnDisplayAuthentication);
    PlayFabAuthService::OnLoginSuccess.RemoveListener(this, &LoginWindowView::OnLoginSuccess);
    PlayFabAuthService::OnPlayFabError.RemoveListener(this, &LoginWindowView::OnPlayFaberror);
}

// ---------------------------------------------------------------- buttons

bool LoginWindowView::Busy() {
    if (!_AuthService->IsSigningIn()) return false;
    SetMessage(SIGNING_IN_TEXT);
    return true;
}

void LoginWindowView::OnPlayAsGuestClicked() {
    if (Busy()) return;
    SetMessage(SIGNING_IN_TEXT);
    _AuthService->SetAuthType(Authtypes::Silent);
    _AuthService->Authenticate();
}

void LoginWindowView::OnLoginClicked() {
    if (Busy()) return;
    _AuthService->Email = Username ? Username->text() : std::string();
    _AuthService->Password = Password ? Password->text() : std::string();
    ClearPasswords();
    SetMessage(SIGNING_IN_TEXT);
    _AuthService->SetAuthType(Authtypes::EmailAndPassword);
    _AuthService->Authenticate();
}

void LoginWindowView::OnRegisterButtonClicked() {
    if (Busy()) return;
    const std::string password = Password ? Password->text() : std::string();
    const std::string confirm = ConfirmPassword ? ConfirmPassword->text() : std::string();
    ClearPasswords();
    if (password != confirm) {
        SetMessage(PASSWORDS_DIFFER_TEXT);
        return;
    }
    _AuthService->Email = Username ? Username->text() : std::string();
    _AuthService->Password = password;
    SetMessage(SIGNING_IN_TEXT);
    _AuthService->SetAuthType(Authtypes::RegisterPlayFabAccount);
    _AuthService->Authenticate();
}

void LoginWindowView::OnCancelRegisterButtonClicked() {
    for (const auto& field : {Username, Password, ConfirmPassword})
        if (dv::ui::InputField* f = field) f->SetText({});
    SetActive(RegisterPanel, false);
    SetActive(Next, false);
    SetMessage({});
}

void LoginWindowView::OnLoginWithFacebookClicked() {
    if (!onlyFacebook) {
        OpenLoginWindow();
        return;
    }
    AskSocialNetworkSignIn();
}

void LoginWindowView::OnLoginWithFacebookClickedOnRanking() {
    loggedFromRank = true;
    OnLoginWithFacebookClicked();
}

void LoginWindowView::AskSocialNetworkSignIn() {
    dv::Ref<LoginWindowView> self = this;
    dv::SocialNetwork::Current().LogInWithReadPermissions({PUBLIC_PROFILE, EMAIL},
                                                          [self](const dv::social::LoginResult& result) {
                                                              if (LoginWindowView* w = self)
                                                                  w->OnHandleFBResult(result);
                                                          });
}

void LoginWindowView::OpenLoginWindow() {
    SetMessage({});
    SetActive(loginWindow, true);
    if (loggedIn) {
        SetActive(Panel, false);
        SetActive(Next, true);
    } else {
        SetActive(Next, false);
        SetActive(Panel, true);
    }
    // The social sign-in is offered once its network is up.
    if (dv::ui::Button* social = LoginWithFacebook)
        social->gameObject()->SetActive(dv::SocialNetwork::Current().IsInitialized());
}

void LoginWindowView::CloseLoginWindow() {
    ClearPasswords();
    SetActive(RegisterPanel, false);
    SetActive(loginWindow, false);
}

void LoginWindowView::OpenRegisterPanel() {
    SetMessage({});
    SetActive(RegisterPanel, true);
}

void LoginWindowView::OnLoginWindowBack() {
    if (ActiveInHierarchy(RegisterPanel))
        OnCancelRegisterButtonClicked();
    else
        CloseLoginWindow();
}

// ---------------------------------------------------------------- the social network's answers

void LoginWindowView::OnHandleFBResult(const dv::social::LoginResult& result) {
    if (result.Cancelled || !result.Error.empty() || !result.AccessToken) return;
    if (Busy()) return;
    _AuthService->AuthTicket = result.AccessToken->TokenString;
    _AuthService->SetAuthType(Authtypes::Facebook);
    SetMessage(SIGNING_IN_TEXT);
    _AuthService->Authenticate();
    // Remember-me stays the player's own choice: a social sign-in does not switch it on.
}

void LoginWindowView::OnFBInitComplete() {
    const auto token = dv::SocialNetwork::Current().CurrentAccessToken();
    if (!token) return;
    // A token left from an earlier social sign-in signs in again only if that is still the
    // player's chosen way in.
    if (_AuthService->AuthType() != Authtypes::Facebook) return;
    _AuthService->AuthTicket = token->TokenString;
    _AuthService->SetAuthType(Authtypes::Facebook);
    _AuthService->Authenticate();
}

// ---------------------------------------------------------------- the service's events

void LoginWindowView::OnDisplayAuthentication() {
    SetMessage({});
    dv::SocialNetwork& network = dv::SocialNetwork::Current();
    if (network.IsInitialized() && network.IsLoggedIn())
        dv::Log::Info("sign-in: the social network is initialised and a user is logged in there");
}

void LoginWindowView::OnPlayFaberror(const dv::backend::BackendError& error) {
    SetMessage(SignInErrorText(error));
    if (error.Is(dv::backend::ErrorCode::AccountNotFound)) {
        SetActive(RegisterPanel, true);
        return;
    }
    dv::Log::Error("sign-in: {}", error.ErrorName.empty() ? std::to_string(error.Error) : error.ErrorName);
    dv::Log::Error("{}", error.GenerateErrorReport());
}

void LoginWindowView::OnLoginSuccess(const dv::backend::LoginResult& result) {
    SetActive(Panel, false);
    SetActive(Next, true);
    SetActive(rankingLogin, false);
    SetActive(RegisterPanel, false);
    SetMessage({});
    loggedIn = true;
    // A registration answers with the guest account's reply, which knows no e-mail yet.
    std::string name = SignedInName(result);
    if (name == "guest" && _AuthService->AuthType() == Authtypes::EmailAndPassword && !_AuthService->Email.empty())
        name = _AuthService->Email;
    ShowAccount(name);

    if (IsOnGameplay()) {
        dv::Prefs::SetInt(dv::PREF_IN_GAME_LOGIN, 1);
    } else {
        // Whatever "InGameLogin" said, the button now only signs out: a sign-in action left
        // beside it would sign the player straight back in.
        if (ItemForLoginHolder* holder = ItemForLoginHolder::instance) {
            optionsLoginWithFacebook = holder->optionsLoginWithFacebook;
            optionsLoginWithFacebookText = holder->optionsLoginWithFacebookText;
        }
        dv::Prefs::SetInt(dv::PREF_IN_GAME_LOGIN, 0);
        OptionsButtonSignsOut(true);
    }

    if (PlayfabController* sync = PlayfabController::instance) sync->CheckWitchStatToUpdate();
    if (RankingManager* ranking = RankingManager::instance) {
        if (ranking->shownPlayerId() != PlayFabAuthService::PlayFabId()) ranking->ForgetPlayer();
        ranking->LoadFirstTime();
    }
}

// ---------------------------------------------------------------- signing out

void LoginWindowView::OnClickLogout() {
    dv::BackendClient::Current().ForgetAllCredentials();
    OptionsButtonSignsOut(false);
    SetActive(rankingLogin, true);
    loggedIn = false;
    SetActive(playerRankWindow, false);
    SetActive(Next, false);
    // Signed out stays signed out: the next scene start and the next launch ask first.
    _AuthService->SetAuthType(Authtypes::None);
    ShowAccount({});
    if (RankingManager* ranking = RankingManager::instance) {
        ranking->CloseRankingPanel();
        ranking->ForgetPlayer();
    }
}

void LoginWindowView::OptionsButtonSignsOut(bool signsOut) {
    if (signsOut) {
        Detach(optionsLoginWithFacebook, this, &LoginWindowView::OnLoginWithFacebookClicked);
        Attach(optionsLoginWithFacebook, this, &LoginWindowView::OnClickLogout);
    } else {
        Detach(optionsLoginWithFacebook, this, &LoginWindowView::OnClickLogout);
        Attach(optionsLoginWithFacebook, this, &LoginWindowView::OnLoginWithFacebookClicked);
    }
    SetLabel(optionsLoginWithFacebookText, signsOut ? LOGOUT_TEXT : LOGIN_TEXT);
}

// ---------------------------------------------------------------- what the window shows

void LoginWindowView::SetMessage(const std::string& text) { SetLabel(messageText, text); }

void LoginWindowView::ClearPasswords() {
    for (const auto& field : {Password, ConfirmPassword})
        if (dv::ui::InputField* f = field) f->SetText({});
}

void LoginWindowView::ShowAccount(const std::string& name) {
    // Names come from other players' and networks' data: shown as plain text, never as tags.
    for (const auto& label : {signedInAsText, optionsAccountText})
        if (dv::ui::Text* t = label) {
            t->richText = false;
            t->SetText(name.empty() ? std::string("Not signed in") : "Signed in as " + name);
        }
}
