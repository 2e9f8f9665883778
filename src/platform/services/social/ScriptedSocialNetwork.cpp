#include "platform/services/social/ScriptedSocialNetwork.h"

namespace dv {

void ScriptedSocialNetwork::Init(InitCallback onInitComplete, HideCallback) {
    ++initCalls_;
    if (!initCompletes) return;
    Answer([this, onInitComplete = std::move(onInitComplete)] {
        initialized = true;
        if (onInitComplete) onInitComplete();
    });
}

void ScriptedSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onResult) {
    loginRequests_.push_back(std::move(permissions));
    social::LoginResult result;
    if (logins_.empty()) {
        result.Error = "no scripted sign-in";
    } else {
        result = std::move(logins_.front());
        logins_.pop_front();
    }
    // A successful sign-in leaves the player signed in to the network.
    if (!result.Cancelled && result.Error.empty() && result.AccessToken) token = result.AccessToken;
    Answer([onResult = std::move(onResult), result] {
        if (onResult) onResult(result);
    });
}

void ScriptedSocialNetwork::API(std::string query, social::HttpMethod, GraphCallback onResult) {
    graphRequests_.push_back(query);
    social::GraphResult result;
    auto& queue = graphs_[query];
    if (queue.empty()) {
        result.Error = "no scripted answer for " + query;
    } else {
        result = std::move(queue.front());
        queue.pop_front();
    }
    Answer([onResult = std::move(onResult), result] {
        if (onResult) onResult(result);
    });
}

}  // namespace dv
