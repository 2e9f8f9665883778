#include "platform/services/social/SocialNetwork.h"

namespace dv {

namespace {
std::shared_ptr<SocialNetwork>& Slot() {
    static std::shared_ptr<SocialNetwork> slot;
    return slot;
}
}  // namespace

SocialNetwork::SocialNetwork() : queue_(std::make_shared<MainThreadQueue>()) {}

SocialNetwork& SocialNetwork::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<NoSocialNetwork>();
    slot->queue_->HookFrameLoop();
    return *slot;
}

void SocialNetwork::SetCurrent(std::shared_ptr<SocialNetwork> network) {
    Slot() = std::move(network);
    if (Slot()) Slot()->queue_->HookFrameLoop();
}

void NoSocialNetwork::LogInWithReadPermissions(std::vector<std::string>, LoginCallback onResult) {
    Answer([onResult = std::move(onResult)] {
        if (onResult) onResult({.Cancelled = false, .Error = NOT_CONFIGURED, .AccessToken = std::nullopt});
    });
}

void NoSocialNetwork::API(std::string, social::HttpMethod, GraphCallback onResult) {
    Answer([onResult = std::move(onResult)] {
        if (onResult) onResult({.Error = NOT_CONFIGURED, .Cancelled = false, .ResultDictionary = {}});
    });
}

}  // namespace dv
