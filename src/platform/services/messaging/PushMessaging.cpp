#include "platform/services/messaging/PushMessaging.h"

#include "platform/services/messaging/BackendMessaging.h"

#include <vector>

namespace dv {

int PushMessaging::SubscribeTokenReceived(TokenHandler handler) {
    const int id = nextId_++;
    tokenHandlers_[id] = std::move(handler);
    return id;
}

int PushMessaging::SubscribeMessageReceived(MessageHandler handler) {
    const int id = nextId_++;
    messageHandlers_[id] = std::move(handler);
    return id;
}

void PushMessaging::Unsubscribe(int id) {
    tokenHandlers_.erase(id);
    messageHandlers_.erase(id);
}

void PushMessaging::RaiseTokenReceived(const std::string& token) {
    // A handler may unsubscribe (its object destroyed): call a copy.
    std::vector<TokenHandler> handlers;
    for (const auto& [id, h] : tokenHandlers_) handlers.push_back(h);
    for (const auto& h : handlers) h(token);
}

void PushMessaging::RaiseMessageReceived(const ReceivedMessage& message) {
    std::vector<MessageHandler> handlers;
    for (const auto& [id, h] : messageHandlers_) handlers.push_back(h);
    for (const auto& h : handlers) h(message);
}

namespace {
std::shared_ptr<PushMessaging>& Slot() {
    static std::shared_ptr<PushMessaging> slot;
    return slot;
}
}  // namespace

PushMessaging& PushMessaging::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<BackendMessaging>();
    slot->Attach();
    return *slot;
}

void PushMessaging::SetCurrent(std::shared_ptr<PushMessaging> service) { Slot() = std::move(service); }

}  // namespace dv
