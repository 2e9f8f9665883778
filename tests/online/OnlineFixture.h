#pragma once
// For the online account's tests: a headless engine with the scripted backend, social network
// and picture downloader as the game's current ones, the run controller that holds the records,
// and small helpers to answer sign-ins.
//
//   class MyTest : public dv::test::OnlineFixture {};
//   TEST_F(MyTest, X) { backend->QueueResult("LoginWithAndroidDeviceID", Login("P1")); ... Step(); }

#include "online/LoginWindowView.h"
#include "online/PlayFabAuthService.h"
#include "platform/engine/Core.h"
#include "platform/services/backend/ScriptedBackendClient.h"
#include "platform/services/social/ScriptedSocialNetwork.h"
#include "platform/services/web/ScriptedImageDownloader.h"
#include "run/GameManager.h"
#include "support/EngineFixture.h"

#include <memory>
#include <string>

namespace dv::test {

inline dv::backend::LoginResult Login(const std::string& playerId, const std::string& displayName = {}) {
    dv::backend::LoginResult r;
    r.PlayFabId = playerId;
    r.SessionTicket = "ticket-" + playerId;
    if (!displayName.empty()) {
        dv::backend::GetPlayerCombinedInfoResultPayload info;
        info.PlayerProfile = dv::backend::PlayerProfileModel{.PlayerId = playerId, .DisplayName = displayName};
        r.InfoResultPayload = info;
    }
    return r;
}

inline dv::backend::BackendError Error(dv::backend::ErrorCode code, std::string message = "refused") {
    dv::backend::BackendError e = dv::backend::BackendError::Make(code, std::move(message));
    e.HttpCode = code == dv::backend::ErrorCode::ServiceUnavailable ? 0 : 400;
    return e;
}

class OnlineFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Install();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        dv::BackendClient::SetCurrent(nullptr);
        dv::SocialNetwork::SetCurrent(nullptr);
        dv::ImageDownloader::SetCurrent(nullptr);
    }
    // A restart of the game on the same data folder, with fresh doubles.
    void Restart() {
        StartEngine();
        backend = std::make_shared<dv::ScriptedBackendClient>();
        Install();
    }
    void Install() {
        dv::BackendClient::SetCurrent(backend);
        dv::SocialNetwork::SetCurrent(social);
        dv::ImageDownloader::SetCurrent(images);
    }
    // The scene's run controller: in the menu unless `inRun`.
    GameManager* AddGameManager(bool inRun) {
        GameManager* gm = nullptr;
        Build([&] {
            gm = dv::GameObject::Create("GameManager")->AddComponent<GameManager>();
            gm->isOnGamplay = inRun;
        });
        return gm;
    }
    PlayFabAuthService& auth() { return PlayFabAuthService::Instance(); }
    size_t Sent(const std::string& call) const { return backend->Requests(call).size(); }

    std::shared_ptr<dv::ScriptedBackendClient> backend = std::make_shared<dv::ScriptedBackendClient>();
    std::shared_ptr<dv::ScriptedSocialNetwork> social = std::make_shared<dv::ScriptedSocialNetwork>();
    std::shared_ptr<dv::ScriptedImageDownloader> images = std::make_shared<dv::ScriptedImageDownloader>();
};

}  // namespace dv::test
