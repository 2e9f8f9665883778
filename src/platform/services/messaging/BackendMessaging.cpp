#include "platform/services/messaging/BackendMessaging.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"
#include "platform/engine/Uuid.h"
#include "platform/services/backend/BackendClient.h"
#include "platform/services/messaging/DesktopNotifier.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dv {

void BackendMessaging::Attach() {
    if (!Engine::Exists() || engine_ == Engine::Current().instanceId()) return;
    engine_ = Engine::Current().instanceId();
    registered_ = false;
    inFlight_ = false;
    nextPoll_ = {};
    Engine::Current().AddFrameStartHook([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->Pump();
    });
}

const std::string& BackendMessaging::token() {
    if (folder_ != Application::persistentDataPath()) Load();
    return token_;
}

void BackendMessaging::Load() {
    folder_ = Application::persistentDataPath();
    token_.clear();
    last_ = 0;
    const std::string path = folder_ + "/" + FILE_NAME;
    if (FileIO::Exists(path)) {
        std::vector<uint8_t> bytes;
        nlohmann::json j;
        if (FileIO::ReadAll(path, bytes, 4096)) j = nlohmann::json::parse(bytes, nullptr, false);
        if (j.is_object() && j.value("token", "").size() > 0 && j.value("last", -1) >= 0) {
            token_ = j["token"];
            last_ = j["last"];
        } else {
            std::string aside;
            const FileStatus moved = FileIO::MoveAside(path, aside);
            Log::Warning("messaging: {} is damaged ({}); a new registration token is made", path,
                         moved ? "moved aside as " + aside : "it could not be moved aside: " + moved.error);
        }
    }
    if (token_.empty()) {
        token_ = Uuid::NewText();
        Save();
    }
}

void BackendMessaging::Save() const {
    const std::string text = nlohmann::json{{"token", token_}, {"last", last_}}.dump() + "\n";
    const FileStatus written = FileIO::WriteAtomic(
        folder_ + "/" + FILE_NAME, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!written) Log::Warning("messaging: the registration is not kept: {}", written.error);
}

void BackendMessaging::Pump() {
    // Nobody can have signed in before the client exists; asking for it would start the local
    // server and the TLS stack for nothing.
    BackendClient* started = BackendClient::IfStarted();
    if (!started || !started->IsClientLoggedIn()) {
        registered_ = false;  // the next session registers again
        return;
    }
    BackendClient& client = *started;
    if (inFlight_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPoll_) return;
    const std::weak_ptr<BackendMessaging> weak = weak_from_this();
    inFlight_ = true;
    if (!registered_) {
        backend::AndroidDevicePushNotificationRegistrationRequest request;
        request.DeviceToken = token();
        client.AndroidDevicePushNotificationRegistration(
            request,
            [weak](const backend::EmptyResponse&) {
                auto self = weak.lock();
                if (!self) return;
                self->inFlight_ = false;
                self->registered_ = true;
                self->RaiseTokenReceived(self->token_);
            },
            [weak](const backend::BackendError& error) {
                if (auto self = weak.lock()) self->Failed(error);
            });
        return;
    }
    Poll();
}

void BackendMessaging::Poll() {
    const std::weak_ptr<BackendMessaging> weak = weak_from_this();
    backend::GetPushMessagesRequest request;
    request.DeviceToken = token();
    request.After = last_;
    BackendClient::Current().GetPushMessages(
        request,
        [weak](const backend::GetPushMessagesResult& result) {
            auto self = weak.lock();
            if (!self) return;
            self->inFlight_ = false;
            for (const backend::PushMessage& m : result.Messages) {
                if (m.Id <= self->last_) continue;  // a copy
                self->last_ = m.Id;
                self->Receive(m.Sender, m.Title, m.Body);
            }
            if (!result.Messages.empty()) self->Save();
            // A full answer may have more behind it: ask again at once.
            self->nextPoll_ = result.Messages.size() >= 50 ? std::chrono::steady_clock::time_point{}
                                                           : std::chrono::steady_clock::now() + self->pollEvery;
        },
        [weak](const backend::BackendError& error) {
            if (auto self = weak.lock()) self->Failed(error);
        });
}

void BackendMessaging::Failed(const backend::BackendError& error) {
    // Tried again at the next poll.
    inFlight_ = false;
    nextPoll_ = std::chrono::steady_clock::now() + pollEvery;
    Log::Error("{}", error.GenerateErrorReport());
}

void BackendMessaging::Receive(const std::string& sender, const std::string& title, const std::string& body) {
    RaiseMessageReceived({sender, title, body});
    if (!Application::isFocused()) DesktopNotifier::Current().Show(title.empty() ? sender : title, body);
}

}  // namespace dv
