#pragma once
// SocialNetwork: a social network's client as the game sees it: initialisation, the player's
// sign-in there with read permissions, the current access token, and graph requests (the
// player's name, their picture's address). Every answer comes later on the main thread, at the
// start of a frame, never inside the call.
//
// This platform has no social network of its own: the default reports "not initialised", so
// the game offers its other ways in. A provider plugs in through SetCurrent; the tests use
// ScriptedSocialNetwork.
//
//   dv::SocialNetwork& network = dv::SocialNetwork::Current();
//   if (!network.IsInitialized()) network.Init([] { ... }, [](bool) {});
//   network.LogInWithReadPermissions({"public_profile", "email"},
//                                    [](const dv::social::LoginResult& r) { ... r.AccessToken->TokenString ... });
//   network.API("me?fields=name", dv::social::HttpMethod::GET, [](const dv::social::GraphResult& r) { ... });

#include "platform/services/MainThreadQueue.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dv {

namespace social {

struct AccessToken {
    std::string TokenString = {};
    std::string UserId = {};
};

// The answer to a sign-in: cancelled by the player, failed (Error not empty), or a token.
struct LoginResult {
    bool Cancelled = false;
    std::string Error = {};
    std::optional<social::AccessToken> AccessToken = {};
};

// The answer to a graph request: Error is empty when there is none.
struct GraphResult {
    std::string Error = {};
    bool Cancelled = false;
    nlohmann::json ResultDictionary = nlohmann::json::object();
};

enum class HttpMethod { GET, POST };

}  // namespace social

class SocialNetwork {
public:
    using InitCallback = std::function<void()>;
    using HideCallback = std::function<void(bool isGameShown)>;
    using LoginCallback = std::function<void(const social::LoginResult&)>;
    using GraphCallback = std::function<void(const social::GraphResult&)>;

    SocialNetwork();
    virtual ~SocialNetwork() = default;

    virtual bool IsInitialized() const = 0;
    virtual void Init(InitCallback onInitComplete, HideCallback onHideUnity) = 0;
    // A player is signed in to the network on this machine.
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<social::AccessToken> CurrentAccessToken() const = 0;
    virtual void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onResult) = 0;
    virtual void API(std::string query, social::HttpMethod method, GraphCallback onResult) = 0;
    // What it is, for the log.
    virtual std::string Describe() const = 0;

    // The network the game uses: NoSocialNetwork unless the app or a test sets another (null puts
    // the default back on next use).
    static SocialNetwork& Current();
    static void SetCurrent(std::shared_ptr<SocialNetwork> network);

protected:
    // Runs `fn` on the main thread at the next frame.
    void Answer(std::function<void()> fn) { queue_->Post(std::move(fn)); }
    MainThreadQueue& queue() { return *queue_; }

private:
    std::shared_ptr<MainThreadQueue> queue_;
};

// No social network on this machine: never initialised, nobody signed in, every request fails.
class NoSocialNetwork : public SocialNetwork {
public:
    static constexpr char NOT_CONFIGURED[] = "no social network is configured on this computer";

    bool IsInitialized() const override { return false; }
    // The library never comes up, so the init-complete callback never runs.
    void Init(InitCallback, HideCallback) override {}
    bool IsLoggedIn() const override { return false; }
    std::optional<social::AccessToken> CurrentAccessToken() const override { return std::nullopt; }
    void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onResult) override;
    void API(std::string query, social::HttpMethod method, GraphCallback onResult) override;
    std::string Describe() const override { return "no social network"; }
};

}  // namespace dv
