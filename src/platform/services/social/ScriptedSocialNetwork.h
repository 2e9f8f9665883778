#pragma once
// ScriptedSocialNetwork: the social network double for the game's tests. The test says whether
// the library is initialised, who is signed in with which token, and queues the answers to
// sign-ins and graph requests (by query); every request is recorded, and each answer reaches
// its callback at the next frame, as a real network's would. A graph request with nothing
// queued fails with an error that names it.
//
//   auto network = std::make_shared<dv::ScriptedSocialNetwork>();
//   dv::SocialNetwork::SetCurrent(network);
//   network->initialized = true;
//   network->QueueLogin({.AccessToken = dv::social::AccessToken{"good-token", "1000042"}});
//   network->QueueGraph("me?fields=name", {.ResultDictionary = {{"name", "Ada"}}});

#include "platform/services/social/SocialNetwork.h"

#include <deque>
#include <map>

namespace dv {

class ScriptedSocialNetwork : public SocialNetwork {
public:
    bool initialized = false;
    // Set, the network has a signed-in player with this token.
    std::optional<social::AccessToken> token;
    // Init completes (at the next frame) and sets `initialized` when this is set.
    bool initCompletes = true;

    void QueueLogin(social::LoginResult result) { logins_.push_back(std::move(result)); }
    void QueueGraph(const std::string& query, social::GraphResult result) {
        graphs_[query].push_back(std::move(result));
    }

    int initCalls() const { return initCalls_; }
    const std::vector<std::vector<std::string>>& loginRequests() const { return loginRequests_; }
    const std::vector<std::string>& graphRequests() const { return graphRequests_; }

    bool IsInitialized() const override { return initialized; }
    void Init(InitCallback onInitComplete, HideCallback onHideUnity) override;
    bool IsLoggedIn() const override { return token.has_value(); }
    std::optional<social::AccessToken> CurrentAccessToken() const override { return token; }
    void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onResult) override;
    void API(std::string query, social::HttpMethod method, GraphCallback onResult) override;
    std::string Describe() const override { return "scripted social network"; }

private:
    int initCalls_ = 0;
    std::deque<social::LoginResult> logins_;
    std::map<std::string, std::deque<social::GraphResult>> graphs_;
    std::vector<std::vector<std::string>> loginRequests_;
    std::vector<std::string> graphRequests_;
};

}  // namespace dv
