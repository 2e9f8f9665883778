// The authentication service on the scripted backend: the dispatch by stored kind, each way in
// with what it sends and stores, remember-me that never signs in to the wrong or a new account,
// one sign-in at a time, the social profile follow-ups, and a password that stays in memory.
#include "online/PlayFabAuthService.h"
#include "online/OnlineFixture.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Uuid.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using dv::backend::BackendError;
using dv::backend::ErrorCode;
using dv::backend::LoginResult;
using dv::test::Error;
using dv::test::Login;

class AuthServiceTest : public dv::test::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // A listener records what the service raised, in order.
        PlayFabAuthService::OnDisplayAuthentication.AddListener([this] { events.push_back("display"); });
        PlayFabAuthService::OnLoginSuccess.AddListener(
            [this](const LoginResult& r) { events.push_back("success " + r.PlayFabId); });
        PlayFabAuthService::OnPlayFabError.AddListener(
            [this](const BackendError& e) { events.push_back("error " + std::to_string(e.Error)); });
    }
    std::vector<std::string> events;
};

TEST_F(AuthServiceTest, TheStoredKindChoosesTheWayIn) {
    struct Case {
        int32_t stored;
        const char* request;  // the sign-in sent, or none
        const char* event;    // raised at once, or none
    };
    const Case cases[] = {
        {0, nullptr, "display"},  // None asks the player
        {1, "LoginWithAndroidDeviceID", nullptr},
        {2, nullptr, nullptr},
        {3, nullptr, "display"},                   // e-mail with nothing typed and remember-me off
        {4, "LoginWithAndroidDeviceID", nullptr},  // registration starts with the guest account
        {5, nullptr, nullptr},
        {6, nullptr, "display"},  // social network not initialised
        {7, nullptr, nullptr},
        {8, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Restart();
        events.clear();
        PlayFabAuthService::OnDisplayAuthentication.AddListener([this] { events.push_back("display"); });
        dv::Prefs::SetInt(dv::PREF_PLAYFAB_AUTH_TYPE, c.stored);
        auth().Authenticate();
        EXPECT_EQ(backend->AllRequests().size(), c.request ? 1u : 0u);
        if (c.request && !backend->AllRequests().empty()) {
            EXPECT_EQ(backend->AllRequests()[0].call, c.request);
        }
        EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    }
}

TEST_F(AuthServiceTest, TheGuestSignInSendsTheDeviceAndStoresTheSession) {
    auth().InfoRequestParams.GetUserAccountInfo = true;
    backend->QueueResult("LoginWithAndroidDeviceID", Login("P1"));
    auth().Authenticate(Authtypes::Silent);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 1) << "stored before the sign-in";
    EXPECT_TRUE(auth().IsSigningIn());
    Step();
    const auto body = backend->Requests("LoginWithAndroidDeviceID").at(0).body;
    EXPECT_EQ(body["CreateAccount"], true);
    EXPECT_EQ(body["AndroidDeviceId"].get<std::string>().size(), 32u);
    EXPECT_FALSE(body["AndroidDevice"].get<std::string>().empty());
    EXPECT_FALSE(body["OS"].get<std::string>().empty());
    EXPECT_EQ(body["InfoRequestParameters"]["GetUserAccountInfo"], true);
    EXPECT_EQ(events, std::vector<std::string>{"success P1"});
    EXPECT_EQ(PlayFabAuthService::PlayFabId(), "P1");
    EXPECT_EQ(PlayFabAuthService::SessionTicket(), "ticket-P1");
    EXPECT_FALSE(auth().IsSigningIn());

    // A failure raises the error and leaves the last session as it was.
    backend->QueueError("LoginWithAndroidDeviceID", Error(ErrorCode::ServiceUnavailable));
    auth().Authenticate();
    Step();
    EXPECT_EQ(events.back(), "error 1123");
    EXPECT_EQ(PlayFabAuthService::PlayFabId(), "P1");
}

TEST_F(AuthServiceTest, OneSignInAtATime) {
    backend->Hold(true);
    backend->QueueResult("LoginWithAndroidDeviceID", Login("P1"));
    auth().Authenticate(Authtypes::Silent);
    auth().Email = "b@example.org";
    auth().Password = "password-b";
    auth().Authenticate(Authtypes::EmailAndPassword);  // while the guest sign-in is on its way
    EXPECT_EQ(backend->AllRequests().size(), 1u);
    backend->Release();
    backend->Hold(false);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"success P1"});
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 1) << "the refused one stored nothing";
    // Once it has answered, the next one goes.
    backend->QueueResult("LoginWithEmailAddress", Login("P2"));
    auth().Authenticate(Authtypes::EmailAndPassword);
    Step();
    EXPECT_EQ(events.back(), "success P2");
}

// Remember-me: the id goes to the store only once it is linked, signs in only to an account that
// exists, and never stands in for other credentials typed in.
TEST_F(AuthServiceTest, RememberMeStoresALinkedIdAndSignsInByItWithoutMakingAnAccount) {
    auth().SetRememberMe(true);
    auth().Email = "a@example.org";
    auth().Password = "password-a";
    backend->QueueResult("LoginWithEmailAddress", Login("A"));
    backend->QueueData("LinkCustomID", nlohmann::json::object());
    backend->Hold(true);
    auth().Authenticate(Authtypes::EmailAndPassword);
    backend->Release();
    Step();  // the sign-in answers; the link is sent and held
    ASSERT_EQ(Sent("LinkCustomID"), 1u);
    const std::string linked = backend->Requests("LinkCustomID")[0].body["CustomId"];
    EXPECT_TRUE(dv::Uuid::IsText(linked)) << linked;
    EXPECT_EQ(events, std::vector<std::string>{"success A"});
    EXPECT_TRUE(auth().RememberMeId().empty()) << "not before the link is confirmed";
    backend->Release();
    Step();
    EXPECT_EQ(auth().RememberMeId(), linked);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 3);

    // The next start: no password, the remembered id signs in, and creates nothing.
    Restart();
    events.clear();
    PlayFabAuthService::OnDisplayAuthentication.AddListener([this] { events.push_back("display"); });
    backend->QueueError("LoginWithCustomID", Error(ErrorCode::AccountNotFound, "User not found"));
    auth().Authenticate();
    Step();
    const auto body = backend->Requests("LoginWithCustomID").at(0).body;
    EXPECT_EQ(body["CustomId"], linked);
    EXPECT_EQ(body["CreateAccount"], false);
    // Its account is gone: the id is forgotten and the player asked, not moved to a new account.
    EXPECT_EQ(events, std::vector<std::string>{"display"});
    EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_PLAYFAB_ID_PASS_GUID));
}

TEST_F(AuthServiceTest, AFailedLinkLeavesNoIdThatCouldSignIn) {
    auth().SetRememberMe(true);
    auth().SetRememberMeId("11111111-2222-4333-8444-555555555555");  // another account's, from before
    auth().Email = "b@example.org";
    auth().Password = "password-b";
    backend->QueueResult("LoginWithEmailAddress", Login("B"));
    backend->QueueError("LinkCustomID", Error(ErrorCode::LinkedIdentifierAlreadyClaimed));
    auth().Authenticate(Authtypes::EmailAndPassword);
    Step(2);
    EXPECT_EQ(Sent("LinkCustomID"), 1u);
    EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_PLAYFAB_ID_PASS_GUID));
    Restart();
    auth().Authenticate();  // remember-me on, nothing remembered, nothing typed
    EXPECT_EQ(Sent("LoginWithCustomID"), 0u);
    ASSERT_EQ(Sent("LoginWithEmailAddress"), 1u) << "the empty e-mail sign-in goes, and fails on the service";
    EXPECT_EQ(backend->Requests("LoginWithEmailAddress")[0].body["Email"], "");
}

TEST_F(AuthServiceTest, TypedCredentialsWinOverTheRememberedId) {
    auth().SetRememberMe(true);
    auth().SetRememberMeId("11111111-2222-4333-8444-555555555555");
    auth().Email = "b@example.org";
    auth().Password = "password-b";
    auth().Authenticate(Authtypes::EmailAndPassword);
    EXPECT_EQ(Sent("LoginWithCustomID"), 0u);
    ASSERT_EQ(Sent("LoginWithEmailAddress"), 1u);
    EXPECT_EQ(backend->Requests("LoginWithEmailAddress")[0].body["Email"], "b@example.org");

    // Only one of the two typed: the remembered id still signs in.
    Restart();
    auth().Email = "b@example.org";
    auth().Authenticate();
    EXPECT_EQ(Sent("LoginWithCustomID"), 1u);
}

TEST_F(AuthServiceTest, EmailWithoutRememberMe) {
    // Only the password given: the e-mail sign-in goes, and its error comes back.
    auth().Password = "password-a";
    backend->QueueError("LoginWithEmailAddress", Error(ErrorCode::InvalidEmailOrPassword));
    auth().Authenticate(Authtypes::EmailAndPassword);
    EXPECT_EQ(Sent("LoginWithEmailAddress"), 1u);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"error 1142"});
    EXPECT_EQ(Sent("LinkCustomID"), 0u);
    // Nothing given: the player is asked.
    auth().Password.clear();
    auth().Authenticate();
    EXPECT_EQ(events.back(), "display");
    EXPECT_EQ(Sent("LoginWithEmailAddress"), 1u);
}

TEST_F(AuthServiceTest, RegistrationPutsTheEmailOnTheGuestAccount) {
    auth().Email = "new@example.org";
    auth().Password = "password-n";
    backend->QueueResult("LoginWithAndroidDeviceID", Login("G7"));
    backend->QueueData("AddUsernamePassword", {{"Username", "G7"}});
    auth().Authenticate(Authtypes::RegisterPlayFabAccount);
    Step(2);
    const auto add = backend->Requests("AddUsernamePassword").at(0).body;
    EXPECT_EQ(add["Username"], "G7") << "no user name: the guest's id";
    EXPECT_EQ(add["Email"], "new@example.org");
    EXPECT_EQ(events, std::vector<std::string>{"success G7"});
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 3);

    // The guest sign-in fails: the error of the design, and no user name or password goes out.
    Restart();
    events.clear();
    PlayFabAuthService::OnPlayFabError.AddListener(
        [this](const BackendError& e) { events.push_back("error " + std::to_string(e.Error) + " " + e.ErrorMessage); });
    backend->QueueError("LoginWithAndroidDeviceID", Error(ErrorCode::ServiceUnavailable));
    dv::LogCapture log;
    auth().Authenticate(Authtypes::RegisterPlayFabAccount);
    Step();
    EXPECT_EQ(events, std::vector<std::string>{"error 1039 Silent Authentication by Device failed"});
    EXPECT_EQ(Sent("AddUsernamePassword"), 0u);
    EXPECT_EQ(log.Count(dv::LogLevel::ERROR), 1);
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 4) << "a failed registration registers again next time";
}

TEST_F(AuthServiceTest, SocialSignInAndItsProfileFollowUps) {
    social->initialized = true;
    social->token = dv::social::AccessToken{"tok", "42"};
    // Initialised and signed in there, but no token handed over: the player is asked.
    auth().Authenticate(Authtypes::Facebook);
    EXPECT_EQ(events, std::vector<std::string>{"display"});

    auth().AuthTicket = "tok";
    backend->QueueResult("LoginWithFacebook", Login("F1"));
    social->QueueGraph(PlayFabAuthService::NAME_QUERY, {.ResultDictionary = {{"name", "Ada Lovelace"}}});
    social->QueueGraph(PlayFabAuthService::PICTURE_QUERY,
                       {.ResultDictionary = {{"data", {{"url", "https://pics.example.org/ada.png"}}}}});
    auth().Authenticate();
    Step();
    EXPECT_EQ(backend->Requests("LoginWithFacebook").at(0).body["AccessToken"], "tok");
    EXPECT_EQ(events.back(), "success F1");
    EXPECT_EQ(social->graphRequests(),
              (std::vector<std::string>{PlayFabAuthService::NAME_QUERY, PlayFabAuthService::PICTURE_QUERY}));
    Step();
    EXPECT_EQ(auth().FullName, "Ada Lovelace");
    EXPECT_EQ(backend->Requests("UpdateUserTitleDisplayName").at(0).body["DisplayName"], "Ada Lovelace");
    EXPECT_EQ(backend->Requests("UpdateAvatarUrl").at(0).body["ImageUrl"], "https://pics.example.org/ada.png");
}

TEST_F(AuthServiceTest, AProfileAnswerWithoutAUsableAddressOrNameChangesNothing) {
    struct Case {
        const char* what;
        dv::social::GraphResult picture;
    };
    const Case cases[] = {
        {"no data", {.ResultDictionary = nlohmann::json::object()}},
        {"no address", {.ResultDictionary = {{"data", {{"is_silhouette", true}}}}}},
        {"not https", {.ResultDictionary = {{"data", {{"url", "http://pics.example.org/a.png"}}}}}},
        {"an error", {.Error = "rate limited"}},
        {"cancelled", {.Cancelled = true}},
    };
    backend->QueueResult("LoginWithAndroidDeviceID", Login("P1"));  // a session: the update would go
    auth().Authenticate(Authtypes::Silent);
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auth().ProfilePhotoCallback(c.picture);
    }
    EXPECT_EQ(Sent("UpdateAvatarUrl"), 0u) << "an empty update would remove the player's picture";

    dv::LogCapture log;
    auth().GetUserName({.Error = "session expired"});
    EXPECT_EQ(auth().FullName, "session expired");
    EXPECT_TRUE(log.Contains(dv::LogLevel::INFO, "Error with result"));
    EXPECT_EQ(Sent("UpdateUserTitleDisplayName"), 0u);
}

TEST_F(AuthServiceTest, UnlinkingSignsInByDeviceThenDetachesIt) {
    backend->QueueResult("LoginWithAndroidDeviceID", Login("G1"));
    auth().UnlinkSilentAuth();
    Step();
    EXPECT_TRUE(events.empty()) << "no sign-in event on this path";
    const auto unlink = backend->Requests("UnlinkAndroidDeviceID");
    ASSERT_EQ(unlink.size(), 1u);
    EXPECT_EQ(unlink[0].body["AndroidDeviceId"],
              backend->Requests("LoginWithAndroidDeviceID")[0].body["AndroidDeviceId"]);
}

TEST_F(AuthServiceTest, ClearRememberMeKeepsTheKind) {
    auth().SetRememberMe(true);
    auth().SetRememberMeId("");
    EXPECT_TRUE(dv::Uuid::IsText(auth().RememberMeId())) << "an empty id stores a fresh one";
    auth().SetAuthType(Authtypes::EmailAndPassword);
    auth().ClearRememberMe();
    EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_PLAYFAB_LOGIN_REMEMBER));
    EXPECT_FALSE(dv::Prefs::HasKey(dv::PREF_PLAYFAB_ID_PASS_GUID));
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 3);
}

// The password is kept in memory for the process and nowhere else.
TEST_F(AuthServiceTest, ThePasswordReachesNoLogAndNoFile) {
    const std::string password = "correct-horse-battery";
    dv::LogCapture log;
    auth().SetRememberMe(true);
    auth().Email = "a@example.org";
    auth().Password = password;
    backend->QueueError("LoginWithEmailAddress", Error(ErrorCode::InvalidEmailOrPassword));
    auth().Authenticate(Authtypes::EmailAndPassword);
    Step();
    backend->QueueResult("LoginWithEmailAddress", Login("A"));
    backend->QueueData("LinkCustomID", nlohmann::json::object());
    auth().Authenticate();
    Step(3);
    ASSERT_EQ(events.back(), "success A");
    EXPECT_EQ(auth().Password, password) << "the next scene start signs in with it";
    for (const dv::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    for (const auto& file : std::filesystem::recursive_directory_iterator(dataDir())) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(password), std::string::npos) << file.path();
    }
    struct stat st {};
    ASSERT_EQ(::stat(dv::Engine::Current().prefs().path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UuidTest, RandomVersionFourInTheirTextForm) {
    const std::string a = dv::Uuid::NewText(), b = dv::Uuid::NewText();
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b}) {
        EXPECT_TRUE(dv::Uuid::IsText(id)) << id;
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    }
    EXPECT_FALSE(dv::Uuid::IsText("11111111-2222-4333-8444-55555555555G"));
    EXPECT_FALSE(dv::Uuid::IsText("111111112222-4333-8444-5555555555555"));
}

}  // namespace
