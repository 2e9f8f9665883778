#pragma once
// The whole game against the project's own server on loopback, played through its screens:
// the real scenes, the real HTTP client, buttons found by name and pressed at their centre,
// text typed into the fields. Passwords hash at the server's test cost and its sign-in limit is
// off (the tests seed many players from one address).
//
//   class MyTest : public content::test::OnlineGame {};
//   TEST_F(MyTest, X) { LoadMenu(); Tap("OptionsButton"); Tap("AccountButton"); Tap("GuestButton"); ... }

#include "content/Scenes.h"
#include "online/LoginWindowView.h"
#include "online/RankingListing.h"
#include "online/RankingManager.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Ui.h"
#include "platform/services/ads/ScriptedAdService.h"
#include "platform/services/backend/ClientSupport.h"
#include "platform/services/backend/HttpBackendClient.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "server/api/Api.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace content::test {

class OnlineGame : public dv::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dv::server::ServerSettings settings = ServerSettings();
        settings.service.signInLimitEnabled = false;
        server = std::make_unique<dv::test::LocalServer>(settings);
        serverUrl = server->BaseUrl();
        Connect();
        dv::AdService::SetCurrent(ads);
        dv::Screen::SetSize(1280, 720);
        content::RegisterScenes();
        FirstLaunchDone();
    }
    void TearDown() override {
        dv::Time::SetTimeScale(1.0f);
        EngineFixture::TearDown();
        dv::BackendClient::SetCurrent(nullptr);
        dv::AdService::SetCurrent(nullptr);
        server.reset();
    }
    virtual dv::server::ServerSettings ServerSettings() { return {}; }

    // A fresh client of the server, as a restart of the game makes.
    void Connect() {
        dv::BackendSettings s;
        s.baseUrl = serverUrl;  // still this address once the server is gone
        s.connectTimeout = std::chrono::milliseconds(1000);
        s.requestTimeout = std::chrono::milliseconds(3000);
        client = std::make_shared<dv::HttpBackendClient>(s);
        dv::BackendClient::SetCurrent(client);
    }
    // Not the first launch: no tutorial.
    static void FirstLaunchDone() { dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0); }
    // The game started again, on this folder or another computer's.
    void RestartGame(const std::string& dataDir = {}) {
        if (dataDir.empty())
            StartEngine();
        else
            StartEngineIn(dataDir);
        Connect();
        content::RegisterScenes();
        FirstLaunchDone();
    }

    void LoadMenu() {
        dv::SceneManager::LoadScene(content::MENU_SCENE);
        Step(3);
        ASSERT_TRUE(GameManager::instance) << "the menu is there";
        Simulate(0.4);  // the home tab opens after 0.1 s, its switch is over 0.2 s later
    }

    static dv::GameObject* Named(const std::string& name) {
        for (const auto& go : dv::Engine::Current().objects())
            if (go->name == name && go->GetComponent<dv::ui::RectTransform>() && !go->destroyRequested())
                return go.get();
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        dv::GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    static std::string TextOf(const std::string& name) {
        dv::GameObject* go = Named(name);
        dv::ui::Text* t = go ? go->GetComponentInChildren<dv::ui::Text>(true) : nullptr;
        return t ? t->text() : std::string();
    }
    // A press at the centre of the named control, through the pointer and the UI's hit test.
    void Tap(const std::string& name) {
        dv::GameObject* go = Named(name);
        ASSERT_TRUE(go) << name;
        ASSERT_TRUE(go->activeInHierarchy()) << name << " is not on screen";
        const dv::Vector2 centre = dv::ui::RectTransform::Of(go)->WorldRect().center();
        dv::ui::Graphic* hit = dv::ui::EventSystem::HitTest(centre);
        ASSERT_TRUE(hit) << name << ": nothing takes the pointer at its centre";
        ASSERT_TRUE(hit->transform()->IsChildOf(go->transform()) || hit->gameObject() == go)
            << name << " is covered by " << hit->gameObject()->name;
        PointerDown(centre);
        Step();
        PointerUp();
        Step();
        Simulate(0.3);  // a tab switch is over
    }
    // Types into the named field as a player would: a press on it, then the keys.
    void Type(const std::string& field, const std::string& text) {
        Tap(field);
        dv::Input::FeedText(text);
        Step();
        dv::Input::FeedKey(dv::Key::Return, true);
        dv::Input::FeedKey(dv::Key::Return, false);
        Step();
    }
    // Runs frames until `done` holds; the server answers on its own threads, in real time.
    bool WaitUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until every request sent has been answered.
    bool Settle() {
        return WaitUntil([&] { return client->InFlight() == 0; });
    }

    // Signs in from the options screen; the login window shows and the way in is pressed.
    void OpenLoginWindowFromOptions() {
        Tap("OptionsButton");
        Tap("AccountButton");
        ASSERT_TRUE(Shown("LoginWindow"));
    }
    void CloseOptions() {
        if (Shown("LoginWindow")) Tap(Shown("ContinueButton") ? "ContinueButton" : "CloseLoginButton");
        Tap("OptionsBackButton");
    }
    void SignInAsGuestFromOptions() {
        OpenLoginWindowFromOptions();
        Tap("GuestButton");
        ASSERT_TRUE(WaitUntil([] { return LoginWindowView::loggedIn; })) << TextOf("LoginMessage");
        ASSERT_TRUE(Settle());
    }

    // A run: the first touch starts it; after `seconds` the horde catches the runner; the
    // save-me offer is declined, and the results count up.
    void PlayRun(double seconds) {
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        Step(3);
        GameManager* gm = GameManager::instance.get();
        ASSERT_TRUE(gm && gm->isOnGamplay);
        PointerDown({640.0f, 300.0f});
        Step();
        PointerUp();
        Simulate(seconds);
        if (!gm->onDeathScreen && gm->canMove) {
            if (PlayerController* runner = PlayerController::instance.get()) runner->PlayerCought();
        }
        Simulate(gm->deathScreenDelay + 1.0);
        if (Shown("SkipButton")) Tap("SkipButton");
        Simulate(3.0);
        ASSERT_TRUE(Settle());
    }
    void BackToMenu() {
        Tap("MenuButton");
        Step(3);
        Simulate(0.4);
    }

    // The rows the leaderboard shows now, top to bottom.
    static std::vector<RankingListing*> Rows() {
        std::vector<RankingListing*> out;
        RankingManager* ranking = RankingManager::instance;
        if (!ranking || !ranking->listingContainer) return out;
        for (dv::Transform* t : ranking->listingContainer->children())
            if (!t->gameObject()->destroyRequested() && t->gameObject()->activeSelf())
                if (auto* row = t->gameObject()->GetComponent<RankingListing>()) out.push_back(row);
        return out;
    }

    // The server, called in-process for what other players do: a guest on its own device that
    // uploads a best score.
    nlohmann::json Call(const char* name, const nlohmann::json& body, const std::string& ticket = {}) {
        const std::string text = body.dump();
        const dv::server::ApiResponse r = server->server().api().Handle({.call = name,
                                                                         .body = text,
                                                                         .authorization = ticket,
                                                                         .contentType = "application/json",
                                                                         .remoteAddress = "127.0.0.1"});
        EXPECT_EQ(r.status, 200) << name << ": " << r.body;
        return nlohmann::json::parse(r.body)["data"];
    }
    // An e-mail account made on another computer (a device of its own, then the e-mail on it).
    void SeedEmailAccount(const std::string& email, const std::string& password) {
        const nlohmann::json in =
            Call("LoginWithAndroidDeviceID",
                 {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", "elsewhere-" + email}, {"CreateAccount", true}});
        Call("AddUsernamePassword", {{"Username", in["PlayFabId"]}, {"Email", email}, {"Password", password}},
             in["SessionTicket"]);
    }
    std::string SeedPlayer(const std::string& device, int score) {
        auto call = [this](const char* name, const nlohmann::json& body, const std::string& ticket = {}) {
            return Call(name, body, ticket);
        };
        const nlohmann::json in = call("LoginWithAndroidDeviceID",
                                       {{"TitleId", "DRONVIK"}, {"AndroidDeviceId", device}, {"CreateAccount", true}});
        const std::string ticket = in["SessionTicket"];
        call("UpdateUserTitleDisplayName", {{"DisplayName", device}}, ticket);
        call("ExecuteCloudScript",
             {{"FunctionName", "UpdatePlayerStats"},
              {"FunctionParameter",
               {{"playerBestScore", score},
                {"playerTotalInfectedCollected", 0},
                {"playerBestRun", 0},
                {"playerBestInfectious", 0}}}},
             ticket);
        return in["PlayFabId"];
    }

    std::unique_ptr<dv::test::LocalServer> server;
    std::string serverUrl;
    std::shared_ptr<dv::HttpBackendClient> client;
    std::shared_ptr<dv::ScriptedAdService> ads = std::make_shared<dv::ScriptedAdService>();
};

}  // namespace content::test
