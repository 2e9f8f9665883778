#pragma once
// LoginWindowView: turns the player's presses into sign-ins through PlayFabAuthService, listens
// to its three events and switches the screen between signed out and signed in. One stands in
// the menu (where it also drives the options screen's "Login" / "Logout" button) and one in the
// run scene; both serve the leaderboard's sign-in prompt. After every sign-in it has the
// statistics sync reconcile the records and the leaderboard run its first load.
//
// Its class-wide `loggedIn` is the game's single signed-in flag: false when the process starts,
// set by a completed sign-in, cleared by signing out. Other code may rely on it, and on
// dv::BackendClient::Current() holding the player's session exactly while it is set (a sign-out
// drops the session; a scene change keeps both).
//
//   if (LoginWindowView::loggedIn && RankingManager::instance) RankingManager::instance->GetLeaderboarder();
//
// Where the social network is the only way in (`onlyFacebook`, the default), the sign-in
// buttons ask it straight away. Otherwise they open the login window (`loginWindow`), which
// offers guest, e-mail, registration and, once the social network is up, the social sign-in.
// A sign-out stores the kind None: neither a scene change nor a restart signs in again until
// the player does.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/services/backend/BackendError.h"
#include "platform/services/backend/BackendModels.h"

#include <memory>

namespace dv {
class GameObject;
namespace social {
struct LoginResult;
}
namespace ui {
class Button;
class Image;
class InputField;
class Text;
class Toggle;
}  // namespace ui
}  // namespace dv
class PlayFabAuthService;

class LoginWindowView : public dv::Component {
public:
    static constexpr const char* LOGIN_TEXT = "Login";
    static constexpr const char* LOGOUT_TEXT = "Logout";
    static constexpr const char* PUBLIC_PROFILE = "public_profile";
    static constexpr const char* EMAIL = "email";

    // The first live window wins; a destroyed one reads as absent.
    static dv::Ref<LoginWindowView> instance;
    static bool loggedIn;

    bool ClearPlayerPrefs = false;
    dv::Ref<dv::ui::Image> playerIcon;
    dv::Ref<dv::ui::InputField> Username;  // the e-mail address
    dv::Ref<dv::ui::InputField> Password;
    dv::Ref<dv::ui::InputField> ConfirmPassword;
    dv::Ref<dv::ui::Text> optionsLoginWithFacebookText;
    dv::Ref<dv::ui::Button> LoginButton;
    dv::Ref<dv::ui::Button> PlayAsGuestButton;
    dv::Ref<dv::ui::Button> LoginWithFacebook;  // the login window's social sign-in; the scene wires it
    dv::Ref<dv::ui::Button> rankLoginWithFacebook;
    dv::Ref<dv::ui::Button> optionsLoginWithFacebook;
    dv::Ref<dv::ui::Button> LoginWithGoogle;
    dv::Ref<dv::ui::Button> RegisterButton;
    dv::Ref<dv::ui::Button> CancelRegisterButton;
    dv::Ref<dv::ui::Toggle> RememberMe;  // not used here: LoggedInWindowView keeps the choice
    dv::Ref<dv::GameObject> RegisterPanel;
    dv::Ref<dv::GameObject> Panel;
    dv::Ref<dv::GameObject> Next;
    dv::Ref<dv::GameObject> rankingLogin;
    dv::Ref<dv::GameObject> playerRankWindow;
    dv::Ref<dv::GameObject> loadingRankText;
    dv::backend::GetPlayerCombinedInfoRequestParams InfoRequestParams;
    std::shared_ptr<PlayFabAuthService> _AuthService;
    bool onlyFacebook = true;
    bool loggedFromRank = false;
    // The desktop's window around Panel, RegisterPanel and Next, opened by the sign-in buttons
    // when more than the social network is offered.
    dv::Ref<dv::GameObject> loginWindow;
    // What the window says to the player: "Signing in...", or what went wrong.
    dv::Ref<dv::ui::Text> messageText;
    // "Signed in as ..." in Next, and the options row's caption (from ItemForLoginHolder).
    dv::Ref<dv::ui::Text> signedInAsText;
    dv::Ref<dv::ui::Text> optionsAccountText;

    LoginWindowView();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnLoginClicked();
    void OnPlayAsGuestClicked();
    void OnRegisterButtonClicked();
    void OnCancelRegisterButtonClicked();
    void OnLoginWithFacebookClicked();
    void OnLoginWithFacebookClickedOnRanking();
    void OnClickLogout();
    void OnHandleFBResult(const dv::social::LoginResult& result);
    void OnFBInitComplete();
    void OnDisplayAuthentication();
    void OnLoginSuccess(const dv::backend::LoginResult& result);
    void OnPlayFaberror(const dv::backend::BackendError& error);

    // The login window's own controls.
    void OpenLoginWindow();
    void CloseLoginWindow();
    void OpenRegisterPanel();
    // Escape / B in the login window: leaves registration first, then closes the window.
    void OnLoginWindowBack();
    // The social sign-in itself (the login window's social button).
    void AskSocialNetworkSignIn();

private:
    bool Busy();
    void SetMessage(const std::string& text);
    void ClearPasswords();
    void ShowAccount(const std::string& name);
    // The options button does one thing: sign in while signed out, sign out while signed in;
    // its label says which.
    void OptionsButtonSignsOut(bool signsOut);
};
