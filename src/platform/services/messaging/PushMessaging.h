#pragma once
// PushMessaging: the messaging library as the game sees it. The game subscribes to two events,
// both delivered on the main thread during the frame loop: a registration token arrived (the
// device can now receive messages), and a message arrived (its sender, title and body).
//
//   int id = dv::PushMessaging::Current().SubscribeTokenReceived([](const std::string& token) { ... });
//   dv::PushMessaging::Current().SubscribeMessageReceived([](const dv::ReceivedMessage& m) { ... });
//   dv::PushMessaging::Current().Unsubscribe(id);
//
// Implementations: BackendMessaging (the desktop's, through the game's backend) and
// ScriptedMessaging (tests), which SetCurrent puts in place.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dv {

struct ReceivedMessage {
    std::string from;  // the sender
    std::string title;
    std::string body;
};

class PushMessaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const ReceivedMessage& message)>;

    virtual ~PushMessaging() = default;

    int SubscribeTokenReceived(TokenHandler handler);
    int SubscribeMessageReceived(MessageHandler handler);
    void Unsubscribe(int id);

    // The service the game uses: BackendMessaging unless the app or a test sets another.
    static PushMessaging& Current();
    // Null puts the default back.
    static void SetCurrent(std::shared_ptr<PushMessaging> service);

protected:
    // For implementations: raise the events (main thread).
    void RaiseTokenReceived(const std::string& token);
    void RaiseMessageReceived(const ReceivedMessage& message);
    // Called when the service becomes the current one of a running engine.
    virtual void Attach() {}

private:
    int nextId_ = 1;
    std::map<int, TokenHandler> tokenHandlers_;
    std::map<int, MessageHandler> messageHandlers_;
};

// For tests: raises the events when told.
class ScriptedMessaging : public PushMessaging {
public:
    void SendToken(const std::string& token) { RaiseTokenReceived(token); }
    void SendMessage(const ReceivedMessage& message) { RaiseMessageReceived(message); }
};

}  // namespace dv
