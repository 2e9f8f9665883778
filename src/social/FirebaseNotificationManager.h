#pragma once
// FirebaseNotificationManager: listens to the messaging library once its scene starts. It
// writes a diagnostic line when a registration token arrives (never the token itself) and
// one naming the sender of each message. Nothing else is done with either.

#include "platform/engine/Component.h"
#include "platform/services/messaging/PushMessaging.h"

#include <string>

class FirebaseNotificationManager : public dv::Component {
public:
    void Start() override;
    void OnDestroy() override;

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const dv::ReceivedMessage& e);

private:
    int tokenSubscription_ = 0;
    int messageSubscription_ = 0;
};
