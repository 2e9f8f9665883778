#include "social/FirebaseNotificationManager.h"

#include "platform/engine/Log.h"

void FirebaseNotificationManager::Start() {
    dv::PushMessaging& messaging = dv::PushMessaging::Current();
    tokenSubscription_ = messaging.SubscribeTokenReceived([this](const std::string& token) { OnTokenReceived(token); });
    messageSubscription_ =
        messaging.SubscribeMessageReceived([this](const dv::ReceivedMessage& e) { OnMessageReceived(e); });
}

void FirebaseNotificationManager::OnDestroy() {
    // The events outlive the scene: this object must not hear them once it is gone.
    if (tokenSubscription_ == 0) return;
    dv::PushMessaging& messaging = dv::PushMessaging::Current();
    messaging.Unsubscribe(tokenSubscription_);
    messaging.Unsubscribe(messageSubscription_);
    tokenSubscription_ = messageSubscription_ = 0;
}

void FirebaseNotificationManager::OnTokenReceived(const std::string&) {
    dv::Log::Info("Received a registration token");
}

void FirebaseNotificationManager::OnMessageReceived(const dv::ReceivedMessage& e) {
    dv::Log::Info("Received a new message from: " + e.from);
}
