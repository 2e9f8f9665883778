#pragma once
// BackendMessaging: push messages on the desktop, through the game's backend, which keeps them
// per player and for everyone. The device's registration token is made once and kept in the
// data folder ("push-messaging.json", with the id of the last message received, so a restart
// shows nothing twice). While the player is signed in it registers the token with the backend
// (once a session; the token event follows) and then asks for new messages every pollEvery.
// Each message raises the message event; one that arrives while the game's window is not
// focused is also shown as a desktop notification, as a phone's system would show it.
//
// Everything runs on the main thread, from the start of each frame; the backend client's
// calls do not wait, and a failed one is tried again at the next poll.

#include "platform/services/messaging/PushMessaging.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace dv {

namespace backend {
struct BackendError;
}  // namespace backend

class BackendMessaging : public PushMessaging, public std::enable_shared_from_this<BackendMessaging> {
public:
    static constexpr char FILE_NAME[] = "push-messaging.json";

    std::chrono::milliseconds pollEvery{30000};

    // Main thread, once a frame (hooked when the service becomes current).
    void Pump();
    // The token for the current data folder (made and kept on first use).
    const std::string& token();

private:
    void Attach() override;
    void Load();
    void Save() const;
    void Poll();
    void Failed(const backend::BackendError& error);
    void Receive(const std::string& sender, const std::string& title, const std::string& body);

    uint64_t engine_ = 0;  // the engine it is hooked to
    std::string folder_;   // the data folder its state was read from
    std::string token_;
    int32_t last_ = 0;
    bool registered_ = false;  // the token is registered for the session open now
    bool inFlight_ = false;
    std::chrono::steady_clock::time_point nextPoll_{};
};

}  // namespace dv
