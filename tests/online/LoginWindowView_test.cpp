// The login window on the scripted backend: the options button that signs in or out (and says
// which), the run scene's sign-in finished in the menu, a sign-out that lasts, the errors a
// player reads, the social network's answers, and the remember-me switch.
#include "online/LoginWindowView.h"
#include "online/ItemForLoginHolder.h"
#include "online/LoggedInWindowView.h"
#include "online/OnlineFixture.h"
#include "online/SignInMessages.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/ui/Ui.h"

namespace {

using dv::backend::ErrorCode;
using dv::test::Error;
using dv::test::Login;

dv::ui::Button* MakeButton(const std::string& name) {
    return dv::ui::RectTransform::Create(name, nullptr)->gameObject()->AddComponent<dv::ui::Button>();
}
dv::ui::Text* MakeText(const std::string& name, const std::string& text = {}) {
    auto* t = dv::ui::RectTransform::Create(name, nullptr)->gameObject()->AddComponent<dv::ui::Text>();
    t->SetText(text);
    return t;
}
dv::ui::InputField* MakeField(const std::string& name) {
    return dv::ui::RectTransform::Create(name, nullptr)->gameObject()->AddComponent<dv::ui::InputField>();
}

class LoginWindowTest : public dv::test::OnlineFixture {
protected:
    // A scene with the login window: the menu (with the options button) or the run scene.
    void BuildScene(bool inRun, bool withRankWindow = true) {
        AddGameManager(inRun);
        Build([&] {
            if (!inRun) {
                holder = dv::GameObject::Create("Options")->AddComponent<ItemForLoginHolder>();
                holder->optionsLoginWithFacebook = optionsButton = MakeButton("AccountButton");
                holder->optionsLoginWithFacebookText = optionsLabel = MakeText("AccountLabel", "Login");
            }
            view = dv::GameObject::Create("LoginWindowView")->AddComponent<LoginWindowView>();
            view->onlyFacebook = onlyFacebook;
            view->Username = email = MakeField("Email");
            view->Password = password = MakeField("Password");
            view->ConfirmPassword = confirm = MakeField("Confirm");
            view->LoginButton = signIn = MakeButton("SignIn");
            view->PlayAsGuestButton = guest = MakeButton("Guest");
            view->RegisterButton = registerButton = MakeButton("Register");
            view->CancelRegisterButton = MakeButton("Cancel");
            view->rankLoginWithFacebook = rankButton = MakeButton("RankSignIn");
            view->Panel = dv::GameObject::Create("Panel");
            view->RegisterPanel = registerPanel = dv::GameObject::Create("RegisterPanel");
            view->Next = dv::GameObject::Create("Next");
            view->rankingLogin = prompt = dv::GameObject::Create("Prompt");
            if (withRankWindow) view->playerRankWindow = dv::GameObject::Create("PlayerRankWindow");
            view->loginWindow = dv::GameObject::Create("LoginWindow");
            view->messageText = message = MakeText("Message");
        });
        Step();
    }
    // Moves to another scene of the same process: everything but the survivors goes.
    void ChangeScene(bool inRun, bool withRankWindow = true) {
        engine().DestroyAllForSceneChange();
        Step();
        BuildScene(inRun, withRankWindow);
    }
    void SignInAsGuest(const std::string& id) {
        backend->QueueResult("LoginWithAndroidDeviceID", Login(id));
        guest->Press();
        Step();
        ASSERT_TRUE(LoginWindowView::loggedIn);
    }

    bool onlyFacebook = false;
    ItemForLoginHolder* holder = nullptr;
    LoginWindowView* view = nullptr;
    dv::ui::Button *optionsButton = nullptr, *signIn = nullptr, *guest = nullptr, *registerButton = nullptr,
                   *rankButton = nullptr;
    dv::ui::Text *optionsLabel = nullptr, *message = nullptr;
    dv::ui::InputField *email = nullptr, *password = nullptr, *confirm = nullptr;
    dv::GameObject *registerPanel = nullptr, *prompt = nullptr;
};

TEST_F(LoginWindowTest, TheFirstSignInInTheMenuTurnsTheOptionsButtonIntoSignOut) {
    BuildScene(false);
    EXPECT_EQ(backend->AllRequests().size(), 0u) << "nothing stored: the start only asks";
    SignInAsGuest("G1");
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IN_GAME_LOGIN, -1), 0);
    EXPECT_EQ(optionsLabel->text(), "Logout");
    EXPECT_EQ(optionsButton->onClick.listenerCount(), 1);
    EXPECT_FALSE(prompt->activeSelf());

    optionsButton->Press();
    Step();
    EXPECT_FALSE(LoginWindowView::loggedIn);
    EXPECT_FALSE(backend->IsClientLoggedIn()) << "the session is dropped";
    EXPECT_EQ(optionsLabel->text(), "Login");
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(Sent("LoginWithAndroidDeviceID"), 1u) << "signing out signs nobody in";
}

TEST_F(LoginWindowTest, ARunSceneSignInIsFinishedInTheMenuWithOnlyTheSignOutAction) {
    BuildScene(true);
    SignInAsGuest("G1");
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IN_GAME_LOGIN), 1);

    // The menu signs in again by the stored kind; a scene without the rank window too.
    backend->QueueResult("LoginWithAndroidDeviceID", Login("G1"));
    ChangeScene(false, /*withRankWindow=*/false);
    Step();
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_IN_GAME_LOGIN), 0);
    EXPECT_EQ(optionsButton->onClick.listenerCount(), 1) << "no sign-in action left beside the sign-out";
    EXPECT_EQ(optionsLabel->text(), "Logout") << "the label says what the button does";
    optionsButton->Press();
    Step(3);
    EXPECT_FALSE(LoginWindowView::loggedIn);
    EXPECT_EQ(Sent("LoginWithAndroidDeviceID"), 2u) << "not signed straight back in";
    EXPECT_EQ(optionsLabel->text(), "Login");
}

TEST_F(LoginWindowTest, ASignOutLastsThroughSceneChangesAndRestarts) {
    BuildScene(false);
    SignInAsGuest("G1");
    optionsButton->Press();
    Step();
    ChangeScene(true);
    ChangeScene(false);
    Restart();
    BuildScene(false);
    Step(3);
    EXPECT_EQ(Sent("LoginWithAndroidDeviceID"), 0u) << "after the restart: nothing sent";
    EXPECT_FALSE(LoginWindowView::loggedIn);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 0);
}

TEST_F(LoginWindowTest, TheErrorsAPlayerReads) {
    BuildScene(false);
    struct Case {
        dv::backend::BackendError error;
        const char* says;
    };
    auto withDetail = [](const char* field) {
        auto e = Error(ErrorCode::InvalidParams);
        e.ErrorDetails[field] = {"bad"};
        return e;
    };
    const Case cases[] = {
        {Error(ErrorCode::InvalidEmailOrPassword), "Wrong e-mail address or password."},
        {Error(ErrorCode::EmailAddressNotAvailable), "An account already uses this e-mail address."},
        {withDetail("Email"), "That is not a valid e-mail address."},
        {withDetail("Password"), "The password must be 6 to 100 characters long."},
        {Error(ErrorCode::ServiceUnavailable),
         "No connection to the game server. Check your connection and try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        dv::LogCapture log;
        view->OnPlayFaberror(c.error);
        EXPECT_EQ(message->text(), c.says);
        EXPECT_EQ(log.Count(dv::LogLevel::ERROR), 2) << "the code's name and the report";
        EXPECT_FALSE(registerPanel->activeSelf());
    }
    // No such account: the registration panel opens, nothing is logged as an error.
    dv::LogCapture log;
    view->OnPlayFaberror(Error(ErrorCode::AccountNotFound));
    EXPECT_TRUE(registerPanel->activeSelf());
    EXPECT_EQ(log.Count(dv::LogLevel::ERROR), 0);

    // Passwords that differ: nothing is sent, the player is told.
    email->SetText("new@example.org");
    password->SetText("password-1");
    confirm->SetText("password-2");
    registerButton->Press();
    EXPECT_EQ(message->text(), PASSWORDS_DIFFER_TEXT);
    EXPECT_TRUE(backend->AllRequests().empty());
    EXPECT_TRUE(password->text().empty() && confirm->text().empty()) << "cleared after every attempt";
}

TEST_F(LoginWindowTest, AnEmailPressSendsTheTypedTextAndClearsThePassword) {
    BuildScene(false);
    email->SetText("a@example.org");
    password->SetText("password-a");
    signIn->Press();
    ASSERT_EQ(Sent("LoginWithEmailAddress"), 1u);
    EXPECT_EQ(backend->Requests("LoginWithEmailAddress")[0].body["Password"], "password-a");
    EXPECT_TRUE(password->text().empty());
    EXPECT_EQ(email->text(), "a@example.org");
    EXPECT_EQ(message->text(), SIGNING_IN_TEXT);
    // A second press while the first is on its way starts nothing.
    guest->Press();
    EXPECT_EQ(backend->AllRequests().size(), 1u);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 3) << "the kind asked for first stays";
}

TEST_F(LoginWindowTest, OnlySocialTheButtonsAskTheNetworkAndItsTokenSignsIn) {
    onlyFacebook = true;
    social->initialized = true;
    BuildScene(false);
    social->QueueLogin({.Cancelled = true});
    social->QueueLogin({.AccessToken = dv::social::AccessToken{"tok", "42"}});
    rankButton->Press();
    EXPECT_TRUE(view->loggedFromRank) << "set before the network is asked";
    ASSERT_EQ(social->loginRequests().size(), 1u);
    EXPECT_EQ(social->loginRequests()[0], (std::vector<std::string>{"public_profile", "email"}));
    Step();
    EXPECT_TRUE(backend->AllRequests().empty()) << "cancelled: nothing happens";

    backend->QueueResult("LoginWithFacebook", Login("F1"));
    optionsButton->Press();
    Step();  // the network's answer: the backend sign-in goes
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 6);
    EXPECT_EQ(backend->Requests("LoginWithFacebook").at(0).body["AccessToken"], "tok");
    Step();
    EXPECT_TRUE(LoginWindowView::loggedIn);
    EXPECT_FALSE(PlayFabAuthService::Instance().RememberMe()) << "remember-me stays the player's choice";
}

TEST_F(LoginWindowTest, ALeftoverSocialTokenSignsInOnlyWhenThatIsTheChosenWay) {
    social->token = dv::social::AccessToken{"old-token", "42"};
    for (Authtypes kind : {Authtypes::Silent, Authtypes::Facebook}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Restart();
        social->initialized = false;
        dv::Prefs::SetInt(dv::PREF_PLAYFAB_AUTH_TYPE, static_cast<int32_t>(kind));
        backend->QueueResult("LoginWithAndroidDeviceID", Login("G1"));
        backend->QueueResult("LoginWithFacebook", Login("F1"));
        BuildScene(false);  // the window's start signs in; the network's init completes a frame later
        Step(3);
        EXPECT_EQ(backend->AllRequests().size(), 1u) << "one account, one sign-in";
        EXPECT_EQ(backend->AllRequests().at(0).call,
                  kind == Authtypes::Silent ? "LoginWithAndroidDeviceID" : "LoginWithFacebook");
        EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), static_cast<int32_t>(kind)) << "the choice stays";
    }
}

TEST_F(LoginWindowTest, ClearPlayerPrefsForgetsTheStoredSignIn) {
    PlayFabAuthService::Instance().SetRememberMe(true);
    PlayFabAuthService::Instance().SetRememberMeId("");
    dv::Prefs::SetInt(dv::PREF_PLAYFAB_AUTH_TYPE, 3);
    backend->QueueResult("LoginWithAndroidDeviceID", Login("G1"));
    AddGameManager(false);
    Build([&] {
        view = dv::GameObject::Create("LoginWindowView")->AddComponent<LoginWindowView>();
        view->ClearPlayerPrefs = true;
    });
    Step(2);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 0);
    EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_PLAYFAB_LOGIN_REMEMBER));
    EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_PLAYFAB_ID_PASS_GUID));
    ASSERT_EQ(backend->AllRequests().size(), 2u) << "the device sign-in, then the unlink; the start only asks";
    EXPECT_EQ(backend->AllRequests()[1].call, "UnlinkAndroidDeviceID");
    EXPECT_FALSE(LoginWindowView::loggedIn);
}

TEST_F(LoginWindowTest, TheRememberMeSwitchStoresThePlayersChoice) {
    for (bool only : {false, true}) {
        SCOPED_TRACE(only);
        Restart();
        dv::Prefs::DeleteKey(dv::PREF_PLAYFAB_LOGIN_REMEMBER);
        onlyFacebook = only;
        BuildScene(false);
        dv::ui::Toggle* toggle = nullptr;
        dv::GameObject* shown = nullptr;
        Build([&] {
            shown = dv::GameObject::Create("LoggedInWindow");
            shown->SetActive(false);
            auto* remember = shown->AddComponent<LoggedInWindowView>();
            remember->RememberMe = toggle = dv::ui::RectTransform::Create("Toggle", shown->transform())
                                                ->gameObject()
                                                ->AddComponent<dv::ui::Toggle>();
        });
        shown->SetActive(true);
        toggle->SetIsOn(true);
        EXPECT_EQ(PlayFabAuthService::Instance().RememberMe(), !only);
    }
}

}  // namespace
