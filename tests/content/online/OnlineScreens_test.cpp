// The online screens as a player meets them: the social sign-in against a fake social network
// on loopback (its token checked by the server), the login window by keys and gamepad, the
// screens at the window shapes a desktop has, and offscreen pictures of the login window with
// an error, the signed-in window and a leaderboard page with the player's row.
#include "content/online/OnlineGame.h"
#include "content/ui/ScreenFonts.h"
#include "online/PlayFabAuthService.h"
#include "platform/engine/input/Gamepad.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/ImageCodec.h"
#include "platform/services/social/ScriptedSocialNetwork.h"
#include "platform/services/web/ScriptedImageDownloader.h"

#include <httplib.h>

#include <cstdlib>

namespace {

using content::test::OnlineGame;

// The social network's token check, as the server asks it: "good-" tokens are this app's.
class FakeSocialNetwork {
public:
    FakeSocialNetwork() {
        server_.Get("/v1/debug_token", [](const httplib::Request& req, httplib::Response& res) {
            const std::string token = req.get_param_value("input_token");
            const bool good = token.rfind("good-", 0) == 0;
            nlohmann::json data = {{"is_valid", good}, {"app_id", "77"}, {"user_id", "1000042"}};
            res.set_content(nlohmann::json({{"data", data}}).dump(), "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~FakeSocialNetwork() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

class SocialSignInTest : public OnlineGame {
protected:
    dv::server::ServerSettings ServerSettings() override {
        dv::server::ServerSettings s;
        s.social = dv::server::GraphVerifierSettings{.baseUrl = network_.Url(), .appId = "77", .appSecret = "s3cret"};
        return s;
    }
    void TearDown() override {
        OnlineGame::TearDown();
        dv::SocialNetwork::SetCurrent(nullptr);
        dv::ImageDownloader::SetCurrent(nullptr);
    }
    FakeSocialNetwork network_;
};

TEST_F(SocialSignInTest, TheSocialAccountSignsInAndBringsItsNameAndPicture) {
    auto social = std::make_shared<dv::ScriptedSocialNetwork>();
    social->initialized = true;
    dv::SocialNetwork::SetCurrent(social);
    auto images = std::make_shared<dv::ScriptedImageDownloader>();
    dv::ImageDownloader::SetCurrent(images);
    std::string err;
    const std::vector<uint8_t> png = dv::ImageCodec::EncodePng(dv::Bitmap(16, 16, {10, 200, 10, 255}), err);
    images->Serve("https://pictures.example.org/ada.png", png);
    social->QueueLogin({.AccessToken = dv::social::AccessToken{"good-ada", "1000042"}});
    social->QueueGraph(PlayFabAuthService::NAME_QUERY, {.ResultDictionary = {{"name", "Ada Lovelace"}}});
    social->QueueGraph(PlayFabAuthService::PICTURE_QUERY,
                       {.ResultDictionary = {{"data", {{"url", "https://pictures.example.org/ada.png"}}}}});

    LoadMenu();
    OpenLoginWindowFromOptions();
    ASSERT_TRUE(Shown("SocialButton")) << "offered once the network is up";
    Tap("SocialButton");
    ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; })) << TextOf("LoginMessage");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(dv::Prefs::GetInt(dv::PREF_PLAYFAB_AUTH_TYPE), 6);
    EXPECT_FALSE(PlayFabAuthService::Instance().RememberMe());
    CloseOptions();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 1; }));
    ASSERT_TRUE(WaitUntil(
        [] { return Rows()[0]->playerIcon->sprite && Rows()[0]->playerIcon->sprite->texture()->width() == 16; }));
    EXPECT_EQ(Rows()[0]->playerNameText->text(), "Ada Lovelace");

    // A token the network does not vouch for signs nobody in.
    RestartGame();
    dv::SocialNetwork::SetCurrent(social);
    social->token = dv::social::AccessToken{"forged", "1"};
    LoadMenu();  // the stored kind is the social one: the start signs in again with the token
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(LoginWindowView::loggedIn);
}

class LoginKeysTest : public OnlineGame {};

TEST_F(LoginKeysTest, TheLoginWindowByKeysAndPad) {
    LoadMenu();
    OpenLoginWindowFromOptions();
    EXPECT_FALSE(Shown("SocialButton")) << "no social network on this computer";
    EXPECT_EQ(dv::ui::EventSystem::selected(), Named("EmailField")->GetComponent<dv::ui::Selectable>())
        << "the window opens on its e-mail field";
    // Enter edits the field; the keys type into it; Return ends; down reaches the password.
    PressKey(dv::Key::Return);
    dv::Input::FeedText("pad@example.org");
    Step();
    PressKey(dv::Key::Return);
    EXPECT_EQ(Named("EmailField")->GetComponent<dv::ui::InputField>()->text(), "pad@example.org");
    PressKey(dv::Key::Down);
    EXPECT_EQ(dv::ui::EventSystem::selected(), Named("PasswordField")->GetComponent<dv::ui::Selectable>());

    // Back leaves registration first, then the window.
    Tap("NewAccountButton");
    ASSERT_TRUE(Shown("RegisterPanel"));
    PressPad(dv::GamepadButton::East);
    EXPECT_FALSE(Shown("RegisterPanel"));
    EXPECT_TRUE(Shown("LoginWindow"));
    PressKey(dv::Key::Escape);
    EXPECT_FALSE(Shown("LoginWindow"));
    EXPECT_TRUE(Shown("OptionsCard")) << "the options are still there under it";

    // The guest button by the pad alone.
    Tap("AccountButton");
    for (int i = 0;
         i < 6 && dv::ui::EventSystem::selected() != Named("GuestButton")->GetComponent<dv::ui::Selectable>(); ++i)
        PressPad(dv::GamepadButton::DpadDown);
    ASSERT_EQ(dv::ui::EventSystem::selected(), Named("GuestButton")->GetComponent<dv::ui::Selectable>());
    PressPad(dv::GamepadButton::South);
    ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; }));
    ASSERT_TRUE(WaitUntil([] { return Shown("ContinueButton"); }));
    EXPECT_EQ(dv::ui::EventSystem::selected(), Named("ContinueButton")->GetComponent<dv::ui::Selectable>());
}

// Every window fits and every control can be pressed at the window shapes a desktop has.
TEST_F(LoginKeysTest, TheScreensFitEveryWindowShape) {
    for (dv::Vector2 size : {dv::Vector2{720, 1280}, dv::Vector2{1280, 720}, dv::Vector2{2520, 1080}}) {
        SCOPED_TRACE(size.x);
        dv::test::TempDir computer;  // each shape on a computer of its own: nobody signed in yet
        RestartGame(computer.path());
        dv::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        LoadMenu();
        OpenLoginWindowFromOptions();
        for (const char* name : {"EmailField", "PasswordField", "SignInButton", "NewAccountButton", "GuestButton",
                                 "CloseLoginButton", "RememberToggle"}) {
            const dv::ui::Rect r = dv::ui::RectTransform::Of(Named(name))->WorldRect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= size.x && r.y + r.height <= size.y) << name;
        }
        Tap("GuestButton");
        ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; }));
        ASSERT_TRUE(Settle());
        Simulate(4.5);
        CloseOptions();
        Tap("TabRanking");
        ASSERT_TRUE(WaitUntil([] { return Rows().size() == 1; }));
        for (const char* name : {"MyRankButton", "NextPageButton", "PreviousPageButton"}) {
            const dv::ui::Rect r = dv::ui::RectTransform::Of(Named(name))->WorldRect();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= size.x && r.y + r.height <= size.y) << name;
        }
        Tap("MyRankButton");
        ASSERT_TRUE(Settle());
    }
}

// Offscreen pictures for a person to look at: DRONVIK_TEST_SCREENSHOT_DIR keeps them (default
// /tmp).
class OnlinePictureTest : public OnlineGame {
protected:
    void SetUp() override {
        OnlineGame::SetUp();
        std::string err;
        loop = dv::GameLoop::Create(
            engine(),
            {.window = {.title = "Dronvik online", .width = 1280, .height = 720, .vsync = false}, .openAudio = false},
            err);
        ASSERT_TRUE(loop) << err;
        // Only the pictures are looked at, and Shot draws the screen itself: the frames in
        // between go undrawn, which was two thirds of this test's time under the sanitizers.
        engine().SetDrawHook(nullptr);
        bold = content::ui::AddScreenFonts(loop->drawer(), err);
    }
    void TearDown() override {
        bold.reset();
        loop.reset();
        OnlineGame::TearDown();
    }
    void Shot(const std::string& file) {
        loop->RunFrame();
        const char* keep = std::getenv("DRONVIK_TEST_SCREENSHOT_DIR");
        const std::string dir = keep && *keep ? keep : "/tmp";
        std::string err;
        EXPECT_TRUE(loop->SaveScreenshot(dir + "/" + file, err)) << err;
    }
    std::unique_ptr<dv::GameLoop> loop;
    std::unique_ptr<dv::Font> bold;
};

TEST_F(OnlinePictureTest, TheLoginWindowTheSignedInWindowAndAPageWithThePlayersRow) {
    const char* names[] = {"Mira",  "Jonas", "Aiko",  "Tomasz", "Lena",  "Rafael", "Ines", "Kofi", "Sven",  "Nadia",
                           "Pavel", "Yara",  "Oskar", "Leila",  "Bruno", "Hana",   "Emil", "Zoe",  "Arjun", "Clara"};
    for (int i = 0; i < 20; ++i) SeedPlayer(names[i], 5000 - 180 * i);
    SeedEmailAccount("runner@example.org", "the-right-password");
    LoadMenu();
    GameManager::instance->bestScore = 3600;  // between the eighth and the ninth: rank 9
    GameManager::instance->SaveStats();
    Tap("TabRanking");
    Shot("online_ranking_signed_out.png");
    Tap("TabHome");
    OpenLoginWindowFromOptions();
    Type("EmailField", "runner@example.org");
    Type("PasswordField", "not-the-password");
    Tap("SignInButton");
    ASSERT_TRUE(WaitUntil([] { return TextOf("LoginMessage") != "Signing in..."; }));
    Shot("online_login_error.png");

    Tap("GuestButton");
    ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; }));
    ASSERT_TRUE(Settle());
    Shot("online_signed_in.png");
    Simulate(4.5);
    ASSERT_TRUE(Settle());
    Tap("ContinueButton");
    Shot("online_options.png");
    CloseOptions();
    Tap("TabRanking");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 21; }));
    Simulate(0.5);
    Shot("online_leaderboard.png");
    Rows()[8]->GetComponent<dv::ui::Button>()->Press();
    Shot("online_row_stats.png");
    Tap("CloseRankStatsButton");

    // The results' own leaderboard, after a run.
    PlayRun(4.0);
    Tap("TabFriends");
    ASSERT_TRUE(WaitUntil([] { return Rows().size() == 21; }));
    Simulate(0.5);
    Shot("online_results_ranking.png");
}

}  // namespace
